#pragma once

// The colours the settings window's controls share: a dark panel, light
// text, fields a shade darker than the panel. The window is a top-level
// window of its own, so it does not inherit the editor's look.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia::settingsLook
{
inline const juce::Colour panelColour { 0xff393a3c };
inline const juce::Colour textColour { 0xfff0e9de };
inline const juce::Colour fieldColour { 0xff2b2c2e };
inline const juce::Colour lineColour { 0xff5c5d60 };
inline const juce::Colour buttonColour { 0xff4a4b4f };

void styleField (juce::TextEditor&);
void styleButton (juce::TextButton&);
void styleSwitch (juce::ToggleButton&);
} // namespace quorvia::settingsLook
