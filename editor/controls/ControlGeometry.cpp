/*
 * Pure arithmetic for the controls' pictures. It finds the size of one film-strip frame, the frame
 * a slider proportion selects and where that frame lies in the strip, then the colour knob's inner
 * disc and the place of value bubbles. filmStripFrameSize feeds filmStripSourceArea, and
 * bubbleContentSize feeds valueEditorBounds.
 */
#include "editor/controls/ControlGeometry.h"

#include <cmath>

namespace quorvia::geometry
{
juce::Rectangle<int> filmStripFrameSize (int imageWidth, int imageHeight, int frameCount, bool horizontal) noexcept
{
    if (imageWidth <= 0 || imageHeight <= 0 || frameCount <= 0)
        return {};

    // Integer division drops any remainder: a strip 100 pixels tall with 3 frames gives 33-pixel
    // frames, and the last pixel row is never shown.
    return horizontal ? juce::Rectangle<int> (imageWidth / frameCount, imageHeight)
                      : juce::Rectangle<int> (imageWidth, imageHeight / frameCount);
}

int filmStripFrameIndex (double proportion, int frameCount) noexcept
{
    if (frameCount <= 1)
        return 0;

    // Single precision on purpose: 0.999 must land on frame 126 of 128, as
    // the strips were rendered for.
    const auto p = static_cast<float> (proportion);
    if (! std::isfinite (p))
        return 0;

    // Example: with 128 frames, 0.5 gives 127 × 0.5 = 63.5, truncated to frame 63. A proportion of
    // -0.2 clamps to frame 0, and 1.7 clamps to frame 127.
    const auto index = static_cast<int> (static_cast<float> (frameCount - 1) * juce::jlimit (0.0f, 1.0f, p));
    return juce::jlimit (0, frameCount - 1, index);
}

juce::Rectangle<int> filmStripSourceArea (int index, juce::Rectangle<int> frameSize, bool horizontal) noexcept
{
    const auto w = frameSize.getWidth();
    const auto h = frameSize.getHeight();
    return horizontal ? juce::Rectangle<int> (index * w, 0, w, h)
                      : juce::Rectangle<int> (0, index * h, w, h);
}

juce::Rectangle<float> colourKnobInnerDisc (juce::Rectangle<float> knob, float proportion) noexcept
{
    const auto centre = knob.getCentre();
    return juce::Rectangle<float> (knob.getWidth() * proportion, knob.getHeight() * proportion).withCentre (centre);
}

juce::Rectangle<int> bubbleContentSize (int textWidth, float fontHeight) noexcept
{
    // Example: text 50 px wide in a 15 px font gives a 68 × 24 box, since 15 × 1.6 = 24.
    return { textWidth + 18, static_cast<int> (fontHeight * 1.6f) };
}

juce::Rectangle<int> valueEditorBounds (juce::Rectangle<int> knobInParent, int textWidth, float fontHeight) noexcept
{
    const auto size = bubbleContentSize (textWidth, fontHeight);
    const auto x = knobInParent.getX() + knobInParent.getWidth() / 2 - size.getWidth() / 2;
    // The box's top sits 1.2 box heights above the knob's top. A 24 px box over a knob at y 100
    // starts at 100 − 28.8 = 71.2, truncated to 71.
    const auto y = static_cast<int> (static_cast<float> (knobInParent.getY()) - 1.2f * static_cast<float> (size.getHeight()));
    return size.withPosition (x, y);
}
} // namespace quorvia::geometry
