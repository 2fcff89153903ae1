// Only this file of the test support sees JUCE's X headers, which clash
// with names in the rest of JUCE.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XlibQueue.h"

namespace subkarn::test
{
int readJuceEventsIntoXlibQueue()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return 0;
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xSync (display, False);
    return x->xEventsQueued (display, QueuedAlready);
}
} // namespace subkarn::test
