/*
 * Opens web addresses and folders on the desktop, and shows a warning box with the address or path
 * to open by hand when that fails. On Linux and BSD each opening starts a watched opener whose run
 * is kept in `pending`. A 50 ms timer polls every run, drops the finished ones and tells of those
 * that failed. The timer stops once the list is empty. Elsewhere JUCE opens the address or folder
 * directly.
 */
#include "services/desktop/DesktopOpenReport.h"

#include "services/network/WebAddress.h"

namespace quorvia
{

DesktopOpenReport::DesktopOpenReport (juce::Component* associatedComponent) : associated (associatedComponent)
{
}

DesktopOpenReport::~DesktopOpenReport()
{
    // The timer stops first, so no poll reads a run while it is being abandoned.
    stopTimer();
    for (auto& p : pending)
        abandonOpener (p.run);
}

juce::String DesktopOpenReport::titleFor (const juce::String& what)
{
    return "Could not open " + what;
}

juce::String DesktopOpenReport::messageFor (const juce::String& what, const juce::String& whereByHand, bool isFolder)
{
    return "The desktop could not open " + what + ". "
           + (isFolder ? "Open this folder in your file manager:" : "Open this address in your web browser:")
           + "\n\n" + whereByHand;
}

void DesktopOpenReport::openWebAddress (const juce::String& what, const juce::String& address)
{
    const auto normalised = web::normaliseWebAddress (address);
    if (normalised.isEmpty())
    {
        // Refused for its form: never handed to anything, but still said.
        tell (what, address, false);
        return;
    }
#if JUCE_LINUX || JUCE_BSD
    open (normalised, what, normalised, false);
#else
    if (! juce::URL (normalised).launchInDefaultBrowser())
        tell (what, normalised, false);
#endif
}

void DesktopOpenReport::revealFolder (const juce::String& what, const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    // A default File, or a path that is not an existing folder, is told at once with the path as
    // given, and nothing is started.
    if (folder == juce::File() || ! folder.isDirectory())
    {
        tell (what, path, true);
        return;
    }
#if JUCE_LINUX || JUCE_BSD
    // An absolute path never begins with "-": the opener cannot take it for
    // an option.
    open (path, what, path, true);
#else
    folder.revealToUser();
#endif
}

void DesktopOpenReport::open (const juce::String& argument, const juce::String& what, const juce::String& where,
                              bool isFolder)
{
    auto run = startWatchedOpener (argument, watchMs);
    // Below zero means no xdg-open on the PATH, or the pipe or fork failed.
    if (run.process < 0)
    {
        tell (what, where, isFolder);
        return;
    }
    pending.push_back ({ run, what, where, isFolder });
    startTimer (50);
}

void DesktopOpenReport::timerCallback()
{
    for (auto it = pending.begin(); it != pending.end();)
    {
        // -1 means still waiting. Any other outcome has already closed the pipe and collected the
        // watcher, so the entry must go.
        const auto outcome = readOpenerOutcome (it->run);
        if (outcome < 0)
        {
            ++it;
            continue;
        }
        // 0 counts both success and an opener still running after watchMs. 127 means xdg-open
        // could not be run.
        const auto failed = outcome != 0;
        // These are copied before erase, which invalidates the entry.
        const auto what = it->what, where = it->where;
        const auto isFolder = it->isFolder;
        it = pending.erase (it);
        if (failed)
            tell (what, where, isFolder);
    }
    if (pending.empty())
        stopTimer();
}

void DesktopOpenReport::tell (const juce::String& what, const juce::String& where, bool isFolder)
{
    lastMessage = messageFor (what, where, isFolder);
    // While a box is already open this message is not shown, but lastMessage still holds it.
    messageBox.tell (juce::MessageBoxIconType::WarningIcon, titleFor (what), lastMessage, associated.getComponent());
}

} // namespace quorvia
