/*
 * Sizes the bell's help bubble to one line of its text in its font, and paints that text centred
 * in the owner's tooltip text colour.
 */
#include "services/QV_NewsFeedHelpPopup.h"

namespace quorvia
{

QV_NewsFeedComponent::newsHelpPopupDisplayComponent::newsHelpPopupDisplayComponent (QV_NewsFeedComponent& ownerButton)
    : owner (ownerButton)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (juce::BubbleComponent::below);
    setLookAndFeel (&owner.getLookAndFeel());
}

QV_NewsFeedComponent::newsHelpPopupDisplayComponent::~newsHelpPopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void QV_NewsFeedComponent::newsHelpPopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    // Width is the text width plus 18; height is 1.6 times the font height, 38 pixels for the
    // 24-pixel font.
    height = static_cast<int> (font.getHeight() * 1.6f);
}

void QV_NewsFeedComponent::newsHelpPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, { width, height }, juce::Justification::centred, 1);
}

} // namespace quorvia
