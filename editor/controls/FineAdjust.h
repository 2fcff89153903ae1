#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// Shift held while dragging a knob or turning the wheel over it turns it
// about ten times finer, as players know from other plug-ins. The slider
// itself keeps doing the work: it is handed a pointer that travels a tenth
// of the real one's way while Shift is down, so the knob never jumps when
// Shift is pressed or let go in the middle of a drag.
class FineDrag
{
public:
    static constexpr float fineRatio = 0.1f;

    // At the press: the stand-in pointer starts where the real one is.
    const juce::MouseEvent& pressed (const juce::MouseEvent& e) noexcept;

    // The drag event the slider should see: the real pointer's move since
    // the last event, scaled while Shift is held, added to the stand-in.
    juce::MouseEvent dragged (const juce::MouseEvent& e) noexcept;

private:
    juce::Point<float> lastReal, standIn;
};

// A wheel step as the slider should take it: a tenth of it with Shift held.
juce::MouseWheelDetails fineWheel (const juce::MouseWheelDetails& wheel, juce::ModifierKeys mods) noexcept;
} // namespace quorvia
