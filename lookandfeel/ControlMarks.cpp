/*
 * Draws overlay marks with JUCE strokes and fills: a focus ring kept inside its area, and a
 * padlock sized from fractions of the area's smaller side so that it scales with the control.
 */
#include "lookandfeel/ControlMarks.h"

#include "lookandfeel/Palette.h"

namespace quorvia::marks
{
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, RingShape shape, float thickness)
{
    // In canvas pixels; the smallest editor is a third of the canvas, so
    // 4 is still more than a pixel there.
    if (thickness <= 0.0f)
        thickness = juce::jlimit (4.0f, 6.0f, juce::jmin (area.getWidth(), area.getHeight()) * 0.04f);
    // Strokes are centred on the path, so an inset of half the thickness keeps the ring inside
    // area; the default is 4% of the smaller side held to 4..6, so a side of 60 gives 4.
    const auto ring = area.reduced (thickness * 0.5f);
    g.setColour (palette::highlight);
    if (shape == RingShape::round)
        g.drawEllipse (ring, thickness);
    else
        g.drawRoundedRectangle (ring, ring.getHeight() * 0.5f, thickness);
}

void drawLockMark (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto side = juce::jmin (area.getWidth(), area.getHeight());
    const auto box = area.withSizeKeepingCentre (side, side);
    g.setColour (palette::shade.withAlpha (0.85f));
    g.fillEllipse (box);

    // Body below, shackle above, inside the disc.
    const auto inner = box.reduced (side * 0.22f);
    const auto body = inner.withTrimmedTop (inner.getHeight() * 0.45f);
    const auto stroke = juce::jmax (1.0f, side * 0.09f);
    // The middle 56% of the inner width, narrowed by half a stroke on each side; its lower part is
    // hidden when the body is filled over it.
    const auto shackle = juce::Rectangle<float> (inner.getX() + inner.getWidth() * 0.22f, inner.getY(),
                                                 inner.getWidth() * 0.56f, inner.getHeight() * 0.7f)
                             .reduced (stroke * 0.5f, 0.0f);
    juce::Path arc;
    arc.addRoundedRectangle (shackle.getX(), shackle.getY() + stroke * 0.5f, shackle.getWidth(),
                             shackle.getHeight(), shackle.getWidth() * 0.5f);
    g.setColour (palette::text);
    g.strokePath (arc, juce::PathStrokeType (stroke));
    g.fillRoundedRectangle (body, side * 0.05f);
    g.setColour (palette::shade);
    g.fillEllipse (body.withSizeKeepingCentre (side * 0.11f, side * 0.11f));
}
} // namespace quorvia::marks
