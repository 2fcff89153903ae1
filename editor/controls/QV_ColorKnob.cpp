#include "editor/controls/QV_ColorKnob.h"

#include "editor/controls/KnobKeys.h"
#include "editor/controls/ParameterText.h"
#include "editor/controls/QV_ControlContextualMenu.h"
#include "editor/controls/TypedValueEntry.h"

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
    valueEditor.reset();
    setLookAndFeel (nullptr);
}

void QV_ColorKnob::createPopups (juce::Component* parent)
{
    // Drawn with the parent's look, as the large knobs' field is, so all
    // typed values look alike; the font is the knob's value font.
    valueEditor = std::make_unique<juce::TextEditor> ("valueEditor");
    typedValue::configure (*valueEditor, *this, getLookAndFeel().getSliderPopupFont (*this),
                           parameter != nullptr && parameter->range.start < 0.0f);
    if (parent != nullptr)
        parent->addChildComponent (valueEditor.get());
}

void QV_ColorKnob::hideValueEditor()
{
    if (valueEditor != nullptr)
        typedValue::close (*valueEditor, *this);
}

void QV_ColorKnob::valueChanged()
{
    hideValueEditor();
}

void QV_ColorKnob::showValueDisplay()
{
    valueDisplayOn = true;
    startTimer (valueDisplayMs);
}

void QV_ColorKnob::timerCallback()
{
    // Resting on the knob shows the value until the pointer leaves, also
    // after a wheel step or a reset made there. Keys show it until they
    // have rested a while; any other change shows it for one period; a
    // held button keeps it up.
    if (hovering)
    {
        valueDisplayOn = true;
        keysShownUntil = 0;
        stopTimer();
    }
    else if (keysShownUntil != 0 && juce::Time::getMillisecondCounter() < keysShownUntil)
    {
        valueDisplayOn = true;
    }
    else if (valueDisplayOn && ! isMouseButtonDown())
    {
        valueDisplayOn = false;
        keysShownUntil = 0;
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

    juce::Slider::mouseDown (fineDrag.pressed (e));
}

void QV_ColorKnob::mouseDrag (const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag (fineDrag.dragged (e));
}

void QV_ColorKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, fineWheel (wheel, e.mods));
}

void QV_ColorKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        stopTimer();
        if (valueEditor != nullptr && isEnabled())
            typedValue::open (*valueEditor, *this);
        return;
    }

    juce::Slider::mouseDoubleClick (e);
}

bool QV_ColorKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled() || ! knobKeys::turn (*this, key))
        return false;
    // The keys show the value as hovering does: the window's caption reads
    // it until the keys have rested a while.
    keysShownUntil = juce::jmax (1u, juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (keyDisplayMs));
    valueDisplayOn = true;
    startTimer (valueDisplayMs);
    return true;
}

void QV_ColorKnob::focusLost (FocusChangeType)
{
    if (keysShownUntil == 0)
        return;
    keysShownUntil = 0;
    if (! hovering)
    {
        valueDisplayOn = false;
        stopTimer();
    }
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
