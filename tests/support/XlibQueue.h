#pragma once

namespace subkarn::test
{
// Moves every event the X server has sent JUCE so far into Xlib's own
// queue without handling it, as a round trip JUCE makes while it paints
// does; returns how many wait there. Kept apart from the other helpers:
// its source needs X11's headers, whose macros clash with JUCE's names.
int readJuceEventsIntoXlibQueue();
} // namespace subkarn::test
