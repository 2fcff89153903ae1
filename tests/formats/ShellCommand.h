#pragma once

// Runs a command line through the shell, as the format tests run the
// outside tools (Debian's LV2 tools, Ardour), and keeps what it printed.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace subkarn::formats
{
struct CommandResult
{
    int status = -1; // the exit status, 128 + the signal when one ended it
    std::string output; // standard output and standard error together
};

inline CommandResult runCommand (const std::string& commandLine)
{
    CommandResult r;
    const auto line = commandLine + " 2>&1";
    if (auto* pipe = ::popen (line.c_str(), "r"))
    {
        std::array<char, 4096> buffer {};
        while (std::fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            r.output += buffer.data();
        const auto status = ::pclose (pipe);
        r.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    }
    return r;
}
} // namespace subkarn::formats
