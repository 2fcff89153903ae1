/*
 * Sizes and paints the knob's value bubble: the content size comes from the text's width and the
 * font's height through the geometry helper, and the text is drawn centred on a single line.
 */
#include "editor/controls/KnobPopupDisplayComponent.h"

#include "editor/controls/ControlGeometry.h"

namespace quorvia
{
FilmStripKnob::KnobPopupDisplayComponent::KnobPopupDisplayComponent (FilmStripKnob& ownerKnob, juce::Font textFont)
    : owner (ownerKnob), font (textFont)
{
}

FilmStripKnob::KnobPopupDisplayComponent::~KnobPopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void FilmStripKnob::KnobPopupDisplayComponent::getContentSize (int& width, int& height)
{
    const auto size = geometry::bubbleContentSize (font.getStringWidth (text), font.getHeight());
    width = size.getWidth();
    height = size.getHeight();
}

void FilmStripKnob::KnobPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    // The colour is looked up from the owner knob, searching its parents too, so the knob's look
    // decides it.
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, { width, height }, juce::Justification::centred, 1);
}
} // namespace quorvia
