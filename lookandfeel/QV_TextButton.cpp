/*
 * Wires a top-bar button's hover timer to its help bubble: entering starts a half-second timer,
 * the timer builds and shows the bubble, and leaving destroys it.
 */
#include "lookandfeel/QV_TextButton.h"

#include "lookandfeel/ButtonKeys.h"
#include "lookandfeel/QV_TextButtonHelpPopup.h"

QV_TextButton::QV_TextButton (juce::Colour textColourOff, juce::Colour textColourOn)
{
    ownLookAndFeel.setColour (juce::TextButton::textColourOffId, textColourOff);
    ownLookAndFeel.setColour (juce::TextButton::textColourOnId, textColourOn);
    // These override the palette defaults that the look sets in its own constructor.
    setLookAndFeel (&ownLookAndFeel);
}

QV_TextButton::~QV_TextButton()
{
    stopTimer();
    // The timer is stopped first so that no callback builds a bubble now; the bubble goes before
    // the look it borrowed is detached.
    helpPopup.reset();
    setLookAndFeel (nullptr);
}

void QV_TextButton::mouseEnter (const juce::MouseEvent&)
{
    // The hover state is left alone here: an idle button shows only its
    // text until it has been clicked.
    if (showsHelpPopup)
        startTimer (helpDelayMs);
}

void QV_TextButton::mouseExit (const juce::MouseEvent& e)
{
    if (showsHelpPopup)
    {
        helpPopup.reset();
        stopTimer();
    }

    juce::TextButton::mouseExit (e);
}

bool QV_TextButton::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && quorvia::buttonKeys::presses (key))
    {
        triggerClick();
        return true;
    }
    return juce::TextButton::keyPressed (key);
}

void QV_TextButton::timerCallback()
{
    if (showsHelpPopup)
    {
        helpPopup = std::make_unique<helpPopupDisplayComponent> (*this);
        helpPopup->showBelowOwner (popupParent, helpText);
    }

    // One shot: the timer starts again only on the next mouse entry.
    stopTimer();
}
