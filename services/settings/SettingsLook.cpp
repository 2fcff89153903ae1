/*
 * Applies the shared settings colours to the three control kinds used by the settings panel and
 * its folder rows. Each function only sets colour ids, so calling it again just re-styles the
 * control.
 */
#include "services/settings/SettingsLook.h"

namespace quorvia::settingsLook
{
void styleField (juce::TextEditor& field)
{
    field.setColour (juce::TextEditor::backgroundColourId, fieldColour);
    field.setColour (juce::TextEditor::textColourId, textColour);
    field.setColour (juce::TextEditor::outlineColourId, lineColour);
    // The focused outline equals the plain one, so the field looks the same with or without
    // keyboard focus.
    field.setColour (juce::TextEditor::focusedOutlineColourId, lineColour);
    field.setColour (juce::TextEditor::highlightColourId, lineColour);
}

void styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, buttonColour);
    // Used while the button is toggled on: the same colour, 20% brighter.
    button.setColour (juce::TextButton::buttonOnColourId, buttonColour.brighter (0.2f));
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
    // JUCE's default look draws a TextButton's border from ComboBox's outline colour id, so this
    // sets the border.
    button.setColour (juce::ComboBox::outlineColourId, lineColour);
}

void styleSwitch (juce::ToggleButton& toggle)
{
    toggle.setColour (juce::ToggleButton::textColourId, textColour);
    toggle.setColour (juce::ToggleButton::tickColourId, textColour);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, lineColour);
}
} // namespace quorvia::settingsLook
