/*
 * A picture button that is either pressed or, in the layout edit mode, moved. In edit mode every
 * mouse event goes to dragMode and keys move it through the KeyListener overload. Otherwise only
 * left-button events reach juce::ImageButton, so a right or middle click never presses it. A
 * parameter of the product's own class gives it that parameter's index and a menu child.
 */
#include "editor/controls/QV_ImageButton.h"

#include "editor/controls/QV_ControlContextualMenu.h"
#include "lookandfeel/ButtonKeys.h"

namespace quorvia
{
QV_ImageButton::QV_ImageButton (const juce::String& name, juce::AudioProcessorParameter* parameterToControl)
    : juce::ImageButton (name),
      parameter (dynamic_cast<QV_FloatParameterBase*> (parameterToControl))
{
    // A parameter of a foreign class is a programming error; the button then
    // works without a menu rather than throwing into the host.
    jassert (parameterToControl == nullptr || parameter != nullptr);

    // Without a usable parameter the index stays -1 and there is no menu child.
    if (parameter != nullptr)
    {
        parameterIndex = parameter->getParameterIndex();
        contextMenu = std::make_unique<QV_ControlContextualMenu> (*parameter);
        contextMenu->setName ("contextMenu");
        addAndMakeVisible (contextMenu.get());
    }

    // Registered on itself so that the listener overload below receives the keys sent to this
    // button.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

QV_ImageButton::~QV_ImageButton()
{
    stopTimer();
    removeKeyListener (this);
    contextMenu.reset();
}

void QV_ImageButton::mouseEnter (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        dragMode.keepInsideParent (*this);
        return;
    }

    juce::ImageButton::mouseEnter (e);
}

void QV_ImageButton::mouseDown (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        dragMode.startDragging (*this, e);
        return;
    }

    // Filtering the press as well as the release keeps the button from even going down under a
    // right or middle press.
    if (isOtherThanLeftButton (e))
        return;

    juce::ImageButton::mouseDown (e);
}

void QV_ImageButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        dragMode.drag (*this, e);
        return;
    }

    if (isOtherThanLeftButton (e))
        return;

    juce::ImageButton::mouseDrag (e);
}

void QV_ImageButton::mouseUp (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        // In edit mode the release is one last drag step, never a click.
        dragMode.drag (*this, e);
        return;
    }

    if (isOtherThanLeftButton (e))
        return;

    juce::ImageButton::mouseUp (e);
}

void QV_ImageButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Swallowed: the wheel over the footswitch scrolls nothing behind it.
}

bool QV_ImageButton::keyPressed (const juce::KeyPress& key)
{
    // In edit mode the key is left to the listener overload, which nudges the button instead of
    // pressing it.
    if (dragMode.isOn())
        return false;
    if (isEnabled() && buttonKeys::presses (key))
    {
        triggerClick();
        return true;
    }
    return juce::ImageButton::keyPressed (key);
}

bool QV_ImageButton::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Outside edit mode, or for a key that nudge does not take, false lets the key go on.
    return dragMode.isOn() && LayoutDragMode::nudge (*this, key);
}

bool QV_ImageButton::isOtherThanLeftButton (const juce::MouseEvent& e) noexcept
{
    // On a release JUCE reports the buttons held just before it.
    return e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown();
}

void QV_ImageButton::timerCallback()
{
    stopTimer();
}
} // namespace quorvia
