/*
 * A slider painted from a film strip of rendered frames and bound to a float parameter, with a
 * value bubble, a typed-value editor opened by Shift-double-click, a context menu, fine dragging
 * and wheel steps, and key turning. In layout edit mode, pointer and key events move the knob
 * instead of changing its value. createPopups builds the bubble and the editor inside a parent, or
 * puts the bubble on the desktop; lookAndFeelChanged restyles them. One timer serves the bubble:
 * it refreshes the bubble's text and place, closes an open typed editor, and ends a key-triggered
 * display once keysShownUntil passes. bubbleAllowed is the gate every pointer handler checks.
 */
#include "editor/controls/FilmStripKnob.h"

#include "editor/controls/ControlGeometry.h"
#include "editor/controls/FilmStripPainter.h"
#include "editor/controls/KnobPopupDisplayComponent.h"
#include "editor/controls/KnobKeys.h"
#include "editor/controls/KnobPopupEditorComponent.h"
#include "editor/controls/ParameterText.h"
#include "editor/controls/QV_ControlContextualMenu.h"
#include "editor/controls/TypedValueEntry.h"

namespace quorvia
{
FilmStripKnob::FilmStripKnob (juce::Image strip, juce::AudioProcessorParameter* parameterToControl)
    : filmStrip (std::move (strip)),
      parameter (dynamic_cast<QV_FloatParameterBase*> (parameterToControl))
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // An image with no pixels, or no frames, leaves frameSize empty.
    frameSize = geometry::filmStripFrameSize (filmStrip.getWidth(), filmStrip.getHeight(), frameCount, horizontalStrip);

    if (parameter != nullptr)
    {
        parameterIndex = parameter->getParameterIndex();
        // The menu exists only for a float parameter, so a right-click on a knob without one falls
        // through to the slider.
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

    // The knob listens to its own keys. The two-argument keyPressed below nudges the knob in
    // layout edit mode, and the one-argument override turns it.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

FilmStripKnob::~FilmStripKnob()
{
    // Stopping the timer first means no callback touches the popups while they are released below.
    stopTimer();
    removeKeyListener (this);
    contextMenu.reset();
    valueBubble.reset();
    valueEditor.reset();
}

//==============================================================================
void FilmStripKnob::createPopups (juce::Component* parent)
{
    // Until this runs, the bubble and editor pointers are null, and every caller checks for that.
    popupParent = parent;
    auto& lf = getLookAndFeel();
    const auto font = lf.getSliderPopupFont (*this);

    valueBubble = std::make_unique<KnobPopupDisplayComponent> (*this, font);
    valueBubble->setAlwaysOnTop (true);
    valueBubble->setAllowedPlacement (lf.getSliderPopupPlacement (*this));
    valueBubble->setLookAndFeel (&lf);

    // Without a parent, the bubble becomes its own temporary desktop window that takes neither
    // keys nor clicks.
    if (parent != nullptr)
        parent->addChildComponent (valueBubble.get());
    else
        valueBubble->addToDesktop (juce::ComponentPeer::windowIsTemporary
                                   | juce::ComponentPeer::windowIgnoresKeyPresses
                                   | juce::ComponentPeer::windowIgnoresMouseClicks);
    valueBubble->setVisible (false);

    valueEditor = std::make_unique<KnobPopupEditorComponent> (parent, *this, font);
    valueEditor->setLookAndFeel (&lf);
    // The last argument is true only for a parameter whose range starts below zero.
    typedValue::configure (*valueEditor, *this, font, parameter != nullptr && parameter->range.start < 0.0f);

    // With no parent, the editor is left unattached here.
    if (parent != nullptr)
        parent->addChildComponent (valueEditor.get());
}

void FilmStripKnob::updatePopupLooks()
{
    auto& lf = getLookAndFeel();
    const auto font = lf.getSliderPopupFont (*this);

    if (valueBubble != nullptr)
    {
        valueBubble->setLookAndFeel (&lf);
        valueBubble->setFont (font);
        valueBubble->setAllowedPlacement (lf.getSliderPopupPlacement (*this));
    }

    if (valueEditor != nullptr)
    {
        valueEditor->setLookAndFeel (&lf);
        valueEditor->font = font;
        valueEditor->applyFontToAllText (font);
    }
}

void FilmStripKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    // The parameter menu is a child of the knob and so draws with the
    // knob's look already. The popups live in the window, so they are told.
    updatePopupLooks();
}

//==============================================================================
bool FilmStripKnob::bubbleAllowed() const
{
    // No new bubble is started while the timer runs (the bubble is then already up and refreshing)
    // or while the typed editor is open.
    return valueBubble != nullptr
           && ! isTimerRunning()
           && (valueEditor == nullptr || ! valueEditor->isVisible());
}

void FilmStripKnob::refreshBubble()
{
    valueBubble->setText (getTextFromValue (getValue()));
    valueBubble->setPosition (this, 15, 10);
    valueBubble->repaint();
}

void FilmStripKnob::showBubble()
{
    // Current text and place from the first frame, not one tick later.
    refreshBubble();
    valueBubble->setVisible (true);
    // The running timer refreshes the bubble every bubbleRefreshMs. It also makes bubbleAllowed
    // false, so later events don't restart it.
    startTimer (bubbleRefreshMs);
}

void FilmStripKnob::hideBubble()
{
    if (valueBubble != nullptr)
        valueBubble->setVisible (false);
}

void FilmStripKnob::timerCallback()
{
    if (valueBubble != nullptr)
        refreshBubble();

    // Any typed editor still open when the timer ticks is closed.
    if (valueEditor != nullptr && valueEditor->isVisible())
        hideValueEditor();

    // A value the keys showed goes once they rest, unless the pointer has
    // come to rest on the knob meanwhile.
    if (keysShownUntil != 0 && juce::Time::getMillisecondCounter() >= keysShownUntil)
    {
        // Cleared before the check, so the expiry is handled once even while the pointer stays on
        // the knob.
        keysShownUntil = 0;
        if (! isMouseOverOrDragging())
        {
            hideBubble();
            stopTimer();
        }
    }
}

void FilmStripKnob::showBubbleForKeys()
{
    if (valueBubble == nullptr || (valueEditor != nullptr && valueEditor->isVisible()))
        return;
    // The millisecond counter wraps. jmax keeps the deadline off 0, because 0 means no key display
    // is active.
    keysShownUntil = juce::jmax (1u, juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (keyDisplayMs));
    if (valueBubble->isVisible())
        refreshBubble();
    else
        showBubble();
    // refreshBubble alone starts no timer, so this makes sure the key display can expire.
    if (! isTimerRunning())
        startTimer (bubbleRefreshMs);
}

void FilmStripKnob::focusLost (FocusChangeType)
{
    // Losing focus ends only a key-triggered display; a hover bubble stays while the pointer is
    // over the knob.
    if (keysShownUntil == 0)
        return;
    keysShownUntil = 0;
    if (! isMouseOverOrDragging())
    {
        hideBubble();
        stopTimer();
    }
}

//==============================================================================
void FilmStripKnob::mouseEnter (const juce::MouseEvent&)
{
    dragMode.keepInsideParent (*this);

    if (bubbleAllowed())
        showBubble();
}

void FilmStripKnob::mouseExit (const juce::MouseEvent&)
{
    if (valueBubble != nullptr)
    {
        hideBubble();
        stopTimer();
        // Leaving the knob ends the hover bubble and any key display together.
        keysShownUntil = 0;
    }
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    // In layout edit mode, a press starts moving the knob, and the value is never touched.
    if (dragMode.isOn())
    {
        dragMode.startDragging (*this, e);
        return;
    }

    // The keys held at the moment of the press decide, as JUCE last saw them.
    const auto mods = juce::ModifierKeys::currentModifiers;
    // Ctrl with the left button counts as a menu click, just like the right button.
    const auto isMenuClick = mods.isRightButtonDown() || (mods.isCtrlDown() && mods.isLeftButtonDown());

    if (isMenuClick && contextMenuEnabled && contextMenu != nullptr)
    {
        hideBubble();
        contextMenu->showMenu();
        return;
    }

    // Only the left button brings up the bubble. Any other press, and a menu click with no menu,
    // still reaches the slider.
    if (mods.isLeftButtonDown() && bubbleAllowed())
        showBubble();

    juce::Slider::mouseDown (fineDrag.pressed (e));
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        dragMode.drag (*this, e);
        return;
    }

    if (bubbleAllowed())
        showBubble();

    juce::Slider::mouseDrag (fineDrag.dragged (e));
}

void FilmStripKnob::mouseUp (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
    {
        // In layout mode, a release is one more drag step, to the release point.
        dragMode.drag (*this, e);
        return;
    }

    // This is reached only when no timer runs. The timer then starts at bubbleAfterReleaseMs
    // instead of the refresh rate.
    if (bubbleAllowed())
        startTimer (bubbleAfterReleaseMs);

    juce::Slider::mouseUp (e);
}

void FilmStripKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Plain double-clicks keep the slider's own behaviour; only Shift opens the typed editor.
    if (! juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        juce::Slider::mouseDoubleClick (e);
        return;
    }

    hideBubble();
    // The timer must stop here: its callback closes a visible typed editor and would shut the one
    // just opened.
    stopTimer();

    if (valueEditor != nullptr)
        typedValue::open (*valueEditor, *this);
}

void FilmStripKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (bubbleAllowed())
        showBubble();

    juce::Slider::mouseWheelMove (e, fineWheel (wheel, e.mods));
}

//==============================================================================
void FilmStripKnob::hideValueEditor()
{
    if (valueEditor != nullptr)
        typedValue::close (*valueEditor, *this);
}

void FilmStripKnob::valueChanged()
{
    // Any change to the slider's value, from whatever source, closes an open typed editor.
    if (valueEditor != nullptr && valueEditor->isVisible())
        hideValueEditor();
}

//==============================================================================
void FilmStripKnob::paint (juce::Graphics& g)
{
    // The frame follows the value's proportion of the slider's length, so a skewed range picks
    // frames by its skewed position.
    paintFilmStripFrame (g, filmStrip, frameSize, frameCount, horizontalStrip,
                         valueToProportionOfLength (getValue()), getLocalBounds());
}

double FilmStripKnob::getValueFromText (const juce::String& text)
{
    // Parsing and formatting both go through parameterText with the same pointer, which is null
    // for a knob built without a float parameter.
    return parameterText::valueFromText (*this, parameter, text);
}

juce::String FilmStripKnob::getTextFromValue (double value)
{
    return parameterText::textFromValue (*this, parameter, value);
}

bool FilmStripKnob::keyPressed (const juce::KeyPress& key)
{
    // In the layout edit mode the key listener has moved the knob already.
    if (dragMode.isOn() || ! isEnabled())
        return false;
    // Keys the turn helper doesn't take return false, so other handlers can still get them.
    if (! knobKeys::turn (*this, key))
        return false;
    // The keys show the value as hovering does.
    showBubbleForKeys();
    return true;
}

bool FilmStripKnob::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Outside layout edit mode, the listener claims no key and leaves every key to the
    // one-argument keyPressed.
    return dragMode.isOn() && LayoutDragMode::nudge (*this, key);
}
} // namespace quorvia
