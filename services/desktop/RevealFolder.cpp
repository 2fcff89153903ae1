#include "services/desktop/RevealFolder.h"

#include "services/desktop/DesktopOpener.h"

namespace quorvia
{

bool revealFolder (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    // An absolute path never begins with "-", so the opener cannot take it
    // for an option.
    return startDesktopOpener (folder.getFullPathName());
#else
    folder.revealToUser(); // no shell on the other platforms
    return true;
#endif
}

} // namespace quorvia
