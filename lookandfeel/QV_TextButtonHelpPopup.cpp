/*
 * Sets up, sizes and paints a top-bar button's help bubble as HelpBubble does: on top, below the
 * button, drawn with the button's look.
 */
#include "lookandfeel/QV_TextButtonHelpPopup.h"

QV_TextButton::helpPopupDisplayComponent::helpPopupDisplayComponent (QV_TextButton& ownerButton)
    : owner (ownerButton)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (juce::BubbleComponent::below);
    setLookAndFeel (&owner.getLookAndFeel());
}

QV_TextButton::helpPopupDisplayComponent::~helpPopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void QV_TextButton::helpPopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    // Text width plus 18 px of padding, and 1.6 font heights, so a 24 px font gives 38 px.
    height = static_cast<int> (font.getHeight() * 1.6f);
}

void QV_TextButton::helpPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, { width, height }, juce::Justification::centred, 1);
}
