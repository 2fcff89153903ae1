/*
 * Positions and paints a one-line help bubble below its owner, sized from its text and coloured
 * from the owner's look.
 */
#include "lookandfeel/HelpBubble.h"

namespace quorvia
{
HelpBubble::HelpBubble (juce::Component& ownerComponent)
    : owner (ownerComponent)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (juce::BubbleComponent::below);
    setLookAndFeel (&owner.getLookAndFeel());
}

HelpBubble::~HelpBubble()
{
    setLookAndFeel (nullptr);
}

void HelpBubble::showBelowOwner (juce::Component* popupParent, const juce::String& newText)
{
    if (popupParent != nullptr)
        popupParent->addChildComponent (this);
    else
        addToDesktop (0);

    setVisible (true);
    // The text is set before setPosition, which sizes the bubble from getContentSize; the bubble
    // sits 15 px off the owner with a 10 px arrow.
    setText (newText);
    setPosition (&owner, 15, 10);
    repaint();
}

void HelpBubble::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    // With the 24 px font height this gives 38 px, which is 38.4 truncated.
    height = static_cast<int> (font.getHeight() * 1.6f);
}

void HelpBubble::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, { width, height }, juce::Justification::centred, 1);
}
} // namespace quorvia
