#include "editor/controls/QV_ColorKnob.h"

#include "editor/controls/KnobKeys.h"
#include "editor/controls/ParameterText.h"
#include "editor/controls/QV_ControlContextualMenu.h"

namespace quorvia
{
QV_ColorKnob::QV_ColorKnob (juce::Colour bodyColour, juce::Colour fillColour,
                            juce::AudioProcessorParameter* parameterToControl)
    : ownLookAndFeel (std::make_unique<QV_ColorKnobLAF>()),
      parameter (dynamic_cast<QV_FloatParameterBase*> (parameterToControl))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (true);

    ownLookAndFeel->setColour (juce::Slider::backgroundColourId, bodyColour);
    ownLookAndFeel->setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    setLookAndFeel (ownLookAndFeel.get());

    if (parameter != nullptr)
    {
        parameterIndex = parameter->getParameterIndex();
        contextMenu = std::make_unique<QV_ControlContextualMenu> (*parameter);
        contextMenu->setName ("contextMenu");
        addAndMakeVisible (contextMenu.get());
    }
    else
    {
        // Only a programming error gets here; the knob then stays inert
        // instead of throwing into the host.
        jassertfalse;
        setEnabled (false);
    }
}

QV_ColorKnob::~QV_ColorKnob()
{
    stopTimer();
    contextMenu.reset();
    setLookAndFeel (nullptr);
}

void QV_ColorKnob::showValueDisplay()
{
    valueDisplayOn = true;
    startTimer (valueDisplayMs);
}

void QV_ColorKnob::timerCallback()
{
    // Resting on the knob shows the value until the pointer leaves, also
    // after a wheel step or a reset made there. A change made from
    // elsewhere (a key) shows for one period; a held button keeps it up.
    if (hovering)
    {
        valueDisplayOn = true;
        stopTimer();
    }
    else if (valueDisplayOn && ! isMouseButtonDown())
    {
        valueDisplayOn = false;
        stopTimer();
    }
}

void QV_ColorKnob::mouseEnter (const juce::MouseEvent& e)
{
    if (! hovering)
    {
        hovering = true;
        startTimer (valueDisplayMs);
    }

    juce::Slider::mouseEnter (e);
}

void QV_ColorKnob::mouseExit (const juce::MouseEvent& e)
{
    if (hovering)
    {
        valueDisplayOn = false;
        hovering = false;
        // Nothing is left for the timer to do until the mouse comes back or
        // the window shows a change, and both restart it.
        stopTimer();
    }

    juce::Slider::mouseExit (e);
}

void QV_ColorKnob::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::currentModifiers;

    if (mods.isRightButtonDown() && contextMenuEnabled && contextMenu != nullptr)
    {
        contextMenu->showMenu();
        return;
    }

    juce::Slider::mouseDown (e);
}

void QV_ColorKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        stopTimer();
        return;
    }

    juce::Slider::mouseDoubleClick (e);
}

bool QV_ColorKnob::keyPressed (const juce::KeyPress& key)
{
    return isEnabled() && knobKeys::turn (*this, key);
}

double QV_ColorKnob::getValueFromText (const juce::String& text)
{
    return parameterText::valueFromText (*this, parameter, text);
}

juce::String QV_ColorKnob::getTextFromValue (double value)
{
    return parameterText::textFromValue (*this, parameter, value);
}
} // namespace quorvia
