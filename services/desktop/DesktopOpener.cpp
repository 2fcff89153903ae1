#include "services/desktop/DesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace quorvia
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
std::string findProgram (const char* name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        // A relative entry would depend on the host's working folder.
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = (folder + "/" + name).toStdString();
        if (::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}
} // namespace

bool startDesktopOpener (const juce::String& argumentText)
{
    const auto program = findProgram ("xdg-open");
    if (program.empty())
        return false;

    // Everything the child uses is built before fork: in a threaded host it
    // may only make async-signal-safe calls.
    const auto argument = argumentText.toStdString();
    char* const argv[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (argument.c_str()), nullptr };

    const auto child = ::fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        // The middle process exits at once, so the opener is adopted by init
        // and never lingers as a zombie waiting for the host to collect it.
        ::setsid();
        const auto grandchild = ::fork();
        if (grandchild == 0)
        {
            ::closefrom (3); // the host's files and sockets stay with the host
            ::execv (program.c_str(), argv);
            ::_exit (127);
        }
        ::_exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (::waitpid (child, &status, 0) < 0)
    {
        if (errno == ECHILD)
            return true; // the host has its children collected automatically
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#else
bool startDesktopOpener (const juce::String&)
{
    return false;
}
#endif

} // namespace quorvia
