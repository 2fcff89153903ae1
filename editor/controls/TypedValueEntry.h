#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The field in which a value is typed after Shift + double-click on any
// knob: centred above the knob, holding the value shown; Return sets what
// was typed, Escape or a click elsewhere leaves the value as it was.
namespace quorvia::typedValue
{
constexpr int maxLength = 10;
constexpr const char* allowedCharacters = "0123456789.";
// A knob whose values go below zero (the gains in dB) takes a minus too.
constexpr const char* allowedSignedCharacters = "-0123456789.";

// Sets `field` up for `knob`: the input it takes, centred text in `font`,
// the shown value selected so that typing replaces it, and its keys. The
// knob must outlive the field's use.
void configure (juce::TextEditor& field, juce::Slider& knob, const juce::Font& font, bool takesNegativeValues);

// Shows the field above the knob (both children of the same parent) with
// the knob's current value and gives it the keyboard.
void open (juce::TextEditor& field, juce::Slider& knob);

// Sets the typed value in one gesture when it differs, then closes.
void commit (juce::TextEditor& field, juce::Slider& knob);

// Hides the field. When it had the keyboard the knob gets it back, so the
// next key turns the knob the value was typed for.
void close (juce::TextEditor& field, juce::Slider& knob);
} // namespace quorvia::typedValue
