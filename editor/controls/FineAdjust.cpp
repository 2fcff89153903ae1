#include "editor/controls/FineAdjust.h"

namespace quorvia
{
const juce::MouseEvent& FineDrag::pressed (const juce::MouseEvent& e) noexcept
{
    lastReal = standIn = e.position;
    return e;
}

juce::MouseEvent FineDrag::dragged (const juce::MouseEvent& e) noexcept
{
    const auto move = e.position - lastReal;
    lastReal = e.position;
    standIn += e.mods.isShiftDown() ? move * fineRatio : move;
    return e.withNewPosition (standIn);
}

juce::MouseWheelDetails fineWheel (const juce::MouseWheelDetails& wheel, juce::ModifierKeys mods) noexcept
{
    if (! mods.isShiftDown())
        return wheel;
    auto fine = wheel;
    fine.deltaX *= FineDrag::fineRatio;
    fine.deltaY *= FineDrag::fineRatio;
    return fine;
}
} // namespace quorvia
