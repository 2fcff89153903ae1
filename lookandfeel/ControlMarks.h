#pragma once

// Marks the window draws over its controls: the ring that shows which
// control has the keyboard, and the padlock on a control locked against
// presets and host restores. Both in the theme's colours.

#include <juce_graphics/juce_graphics.h>

namespace quorvia::marks
{
enum class RingShape
{
    round, // knobs and the footswitch
    capsule // buttons and menus
};

/** A ring along the inside of `area`, thick enough to be seen at the
    editor's smallest size, or `thickness` pixels thick when given (a
    window drawn at its own size, such as the settings window). */
void drawFocusRing (juce::Graphics&, juce::Rectangle<float> area, RingShape shape, float thickness = 0.0f);

/** A padlock filling `area` (about square), on a dark disc so that it
    reads over a knob's light or dark parts alike. */
void drawLockMark (juce::Graphics&, juce::Rectangle<float> area);
} // namespace quorvia::marks
