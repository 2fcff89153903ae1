#pragma once

// The colours the settings window's controls share: a dark panel, light
// text, fields a shade darker than the panel. The window is a top-level
// window of its own, so it does not inherit the editor's look.

#include "lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia::settingsLook
{
inline const juce::Colour& panelColour = palette::dialogPanel;
inline const juce::Colour& textColour = palette::text;
inline const juce::Colour& fieldColour = palette::dialogField;
inline const juce::Colour& lineColour = palette::dialogLine;
inline const juce::Colour& buttonColour = palette::dialogButton;

void styleField (juce::TextEditor&);
void styleButton (juce::TextButton&);
void styleSwitch (juce::ToggleButton&);
} // namespace quorvia::settingsLook
