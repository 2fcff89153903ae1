#pragma once

namespace subkarn
{
// Makes sure the X server knows the window-manager atoms JUCE's windows use
// (WM_PROTOCOLS, WM_STATE, ...) before the first window of the process is
// made. JUCE only looks them up, and a server where no window manager ever
// ran has none: JUCE then sends requests naming atom None, and a host with
// no X error handler of its own (JUCE installs one only in applications) is
// ended by Xlib. Cheap once done; does nothing without a display.
// Message thread.
void createWindowManagerAtoms();
} // namespace subkarn
