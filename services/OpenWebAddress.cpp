#include "services/OpenWebAddress.h"

#include "services/NewsfeedList.h"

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
std::string findOnPath (const char* program)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        // A relative entry would depend on the host's working folder.
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = (folder + "/" + program).toStdString();

        if (::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }

    return {};
}

bool startDetached (const std::string& program, const std::string& argument)
{
    // Everything the children use is built before fork: in a threaded host,
    // the child may only make async-signal-safe calls.
    char* const argv[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (argument.c_str()), nullptr };

    const auto child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The middle process exits at once, so the opener - which may run
        // as long as the browser does - is adopted by init and never waits
        // as a zombie for the host to collect it.
        ::setsid();
        const auto grandchild = ::fork();

        if (grandchild == 0)
        {
            ::closefrom (3); // the host's files, sockets and devices stay with the host
            ::execv (program.c_str(), argv);
            ::_exit (127);
        }

        ::_exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;

    while (::waitpid (child, &status, 0) < 0)
    {
        if (errno == ECHILD)
            return true; // the host has children collected automatically
        if (errno != EINTR)
            return false;
    }

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace
#endif

bool openWebAddress (const juce::String& address)
{
    const auto normalised = newsfeed::normaliseWebAddress (address);

    if (normalised.isEmpty())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    const auto opener = findOnPath ("xdg-open");
    return ! opener.empty() && startDetached (opener, normalised.toStdString());
   #else
    // The other platforms hand the address to the system without a shell.
    return juce::URL (normalised).launchInDefaultBrowser();
   #endif
}

bool openWebAddress (const juce::URL& address)
{
    return openWebAddress (address.toString (true));
}

} // namespace quorvia
