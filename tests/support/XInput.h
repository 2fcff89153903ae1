#pragma once

// Real input for the editor tests: the X server's test extension moves the
// pointer and presses buttons and keys, so JUCE receives exactly what a
// user's hand would produce. Kept apart from JUCE, whose names clash with
// X11's macros.
namespace subkarn::test::xinput
{
// Connects to $DISPLAY; false when there is no display or no test extension.
bool connect();
void moveTo (int screenX, int screenY);
// Button 1 left, 2 middle, 3 right, 4 and 5 wheel up and down.
void button (int number, bool down);
// `keysym` as X names it: "a", "1", "period", "Return", "Shift_L", ...
void key (const char* keysym, bool down);
// Returns once the server has handled everything sent so far.
void sync();
} // namespace subkarn::test::xinput
