#include "editor/controls/TypedValueEntry.h"

#include "editor/controls/ControlGeometry.h"

namespace quorvia::typedValue
{
void configure (juce::TextEditor& field, juce::Slider& knob, const juce::Font& font, bool takesNegativeValues)
{
    field.setFont (font);
    field.setAlwaysOnTop (true);
    field.setInputRestrictions (maxLength, takesNegativeValues ? allowedSignedCharacters : allowedCharacters);
    field.setJustification (juce::Justification::centred);
    // Typing replaces the value shown rather than adding to it.
    field.setSelectAllWhenFocused (true);
    field.onReturnKey = [&field, &knob] { commit (field, knob); };
    field.onEscapeKey = [&field, &knob] { close (field, knob); };
    field.onFocusLost = [&field, &knob] { close (field, knob); };
}

void open (juce::TextEditor& field, juce::Slider& knob)
{
    const auto text = knob.getTextFromValue (knob.getValue());
    field.setText (text, true);

    const auto font = field.getFont();
    field.setBounds (geometry::valueEditorBounds (knob.getBounds(), font.getStringWidth (text), font.getHeight()));
    field.repaint();
    field.setVisible (true);
    field.grabKeyboardFocus();
}

void commit (juce::TextEditor& field, juce::Slider& knob)
{
    const auto typed = knob.snapValue (knob.getValueFromText (field.getText()), juce::Slider::notDragging);

    if (! juce::approximatelyEqual (typed, knob.getValue()))
    {
        // One gesture, so the host records one change.
        const juce::Slider::ScopedDragNotification gesture (knob);
        knob.setValue (typed, juce::sendNotificationSync);
    }

    close (field, knob);
}

void close (juce::TextEditor& field, juce::Slider& knob)
{
    if (! field.isVisible())
        return;

    // Hiding a focused field would hand the keyboard to whatever the window
    // lists first; the knob takes it instead, and the field's loss of focus
    // brings us back here to hide it.
    if (field.hasKeyboardFocus (true) && knob.isShowing() && knob.getWantsKeyboardFocus())
        knob.grabKeyboardFocus();

    field.setVisible (false);
}
} // namespace quorvia::typedValue
