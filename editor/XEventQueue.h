#pragma once

namespace subkarn
{
// Handles the X events that Xlib has already read off JUCE's connection but
// nobody has handled yet. JUCE reads its connection when the descriptor
// turns readable; a call that waits on the server meanwhile (while it
// paints, the shared-memory blit looks for its completion event) moves
// whatever else has arrived into Xlib's own queue, where no poll of the
// descriptor sees it. Such an event (an exposure, a button's release)
// would wait for the next one on the wire: the host would see a knob's
// gesture end only when the user moves the mouse again. Cheap when nothing
// waits; does nothing while the process has no X connection. Message
// thread.
void handleEventsXlibHasQueued();
} // namespace subkarn
