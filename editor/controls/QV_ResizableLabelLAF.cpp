/*
 * Paints a caption: background, fitted text and outline, each in the label's own colours.
 */
#include "editor/controls/QV_ResizableLabelLAF.h"

void QV_ResizableLabelLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // A disabled label draws its text and outline at half opacity.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;

    // While the label is edited its text editor shows the text, so only the background and outline
    // are drawn.
    if (! label.isBeingEdited())
    {
        g.setFont (getLabelFont (label));
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maximumLines, 0.0f);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}
