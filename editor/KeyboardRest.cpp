/*
 * Keeps an invisible, first-in-order focus stop that hands a Tab arrival on to the first or last
 * focusable descendant of the controls. A desktop-wide focus listener records the last such
 * descendant that had the keyboard, which lets focusGained tell a Shift + Tab from the first
 * control apart from other Tab arrivals.
 */
#include "editor/KeyboardRest.h"

// Clicks pass through and never give it the keyboard, so it is reached by Tab or by JUCE picking
// the first in order.
KeyboardRest::KeyboardRest (juce::Component& controlsToPass) : controls (controlsToPass)
{
    setName ("keyboardRest");
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
    setExplicitFocusOrder (1);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

// The desktop keeps the listener until it is removed, so removal must come before destruction.
KeyboardRest::~KeyboardRest()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

// Follows the traverser's order, skipping hidden controls and those refusing the keyboard; empty
// when no traverser is made.
std::vector<juce::Component*> KeyboardRest::focusableControls() const
{
    std::vector<juce::Component*> focusable;
    if (auto traverser = controls.createKeyboardFocusTraverser())
        for (auto* c : traverser->getAllComponents (&controls))
            if (c->getWantsKeyboardFocus() && c->isShowing())
                focusable.push_back (c);
    return focusable;
}

void KeyboardRest::focusGained (FocusChangeType cause)
{
    // Focus from a click or the window coming forward stays here, unringed.
    if (cause != focusChangedByTabKey)
        return;
    const auto focusable = focusableControls();
    if (focusable.empty())
        return;
    // Shift + Tab from the first control wraps round to the last.
    auto* next = lastControl.getComponent() == focusable.front() ? focusable.back() : focusable.front();
    next->grabKeyboardFocus();
}

void KeyboardRest::globalFocusChanged (juce::Component* focused)
{
    // The stop itself and outside components are ignored; lastControl becomes null once its
    // control is deleted.
    if (focused != nullptr && focused != this && controls.isParentOf (focused))
        lastControl = focused;
}
