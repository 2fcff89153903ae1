#include "services/about/QV_NewAboutComponent.h"

namespace quorvia
{

QV_NewAboutComponent::QV_NewAboutComponent()
{
    setName ("aboutBox");
    // Tab goes round the box's own controls, never to the editor's hidden
    // behind it; a click on the box's text leaves the keyboard where it is.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setMouseClickGrabsKeyboardFocus (false);
    aboutPanel.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (aboutPanel);
    setVisible (false);
}

QV_NewAboutComponent::~QV_NewAboutComponent() = default;

void QV_NewAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x33000000));
}

void QV_NewAboutComponent::visibilityChanged()
{
    if (isVisible())
    {
        if (! isParentOf (juce::Component::getCurrentlyFocusedComponent()))
            focusReturn.remember();
        // The keyboard comes along, so Escape, Space and Return reach the box.
        if (aboutPanel.closeButton.isShowing())
            aboutPanel.closeButton.grabKeyboardFocus();
    }
    else
    {
        focusReturn.restore();
    }
}

void QV_NewAboutComponent::close()
{
    // The opener first: hiding the box while it holds the keyboard would
    // pass it to the window's first control for a moment.
    focusReturn.restore();
    setVisible (false);
}

bool QV_NewAboutComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }
    return false;
}

void QV_NewAboutComponent::resized()
{
    aboutPanel.setBounds (getLocalBounds().withSizeKeepingCentre (panelSize.getWidth(), panelSize.getHeight()));
}

} // namespace quorvia
