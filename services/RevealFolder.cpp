#include "services/RevealFolder.h"

#include "services/DesktopOpener.h"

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
