#include "services/desktop/DesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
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

WatchedOpener startWatchedOpener (const juce::String& argumentText, int watchMs)
{
    const auto program = findProgram ("xdg-open");
    if (program.empty())
        return {};

    int fds[2];
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return {};

    const auto argument = argumentText.toStdString();
    char* const argv[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (argument.c_str()), nullptr };
    const auto steps = juce::jmax (1, watchMs / 20);

    const auto child = ::fork();
    if (child < 0)
    {
        ::close (fds[0]);
        ::close (fds[1]);
        return {};
    }

    if (child == 0)
    {
        // The watcher: starts the opener, waits a while for its exit code
        // and writes it to the pipe. Only async-signal-safe calls here.
        ::setsid();
        unsigned char outcome = 0;
        const auto opener = ::fork();
        if (opener == 0)
        {
            ::closefrom (3); // also the pipe: the opener's children never hold it
            ::execv (program.c_str(), argv);
            ::_exit (127);
        }
        if (opener < 0)
            outcome = 127;
        for (int i = 0; opener > 0 && i < steps; ++i)
        {
            int status = 0;
            const auto done = ::waitpid (opener, &status, WNOHANG);
            if (done == opener)
            {
                outcome = static_cast<unsigned char> (WIFEXITED (status) ? WEXITSTATUS (status) : 255);
                break;
            }
            if (done < 0)
                break;
            const timespec pause { 0, 20 * 1000 * 1000 };
            ::nanosleep (&pause, nullptr);
        }
        [[maybe_unused]] const auto written = ::write (fds[1], &outcome, 1);
        // An opener still running is adopted by init when the watcher ends.
        ::_exit (0);
    }

    ::close (fds[1]);
    ::fcntl (fds[0], F_SETFL, O_NONBLOCK);
    return { static_cast<int> (child), fds[0] };
}

int readOpenerOutcome (WatchedOpener& run)
{
    if (run.process < 0)
        return 127;

    unsigned char outcome = 0;
    const auto got = ::read (run.outcome, &outcome, 1);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return -1;

    // A byte, or the pipe closed without one (the watcher died): 255.
    const int result = got == 1 ? outcome : 255;
    ::close (run.outcome);
    int status = 0;
    while (::waitpid (run.process, &status, 0) < 0 && errno == EINTR)
    {}
    run = {};
    return result;
}

void abandonOpener (WatchedOpener& run)
{
    if (run.process < 0)
        return;
    ::close (run.outcome);
    ::kill (run.process, SIGKILL);
    int status = 0;
    while (::waitpid (run.process, &status, 0) < 0 && errno == EINTR)
    {}
    run = {};
}
#else
bool startDesktopOpener (const juce::String&)
{
    return false;
}

WatchedOpener startWatchedOpener (const juce::String&, int)
{
    return {};
}

int readOpenerOutcome (WatchedOpener&)
{
    return 127;
}

void abandonOpener (WatchedOpener&) {}
#endif

} // namespace quorvia
