#pragma once

#include "processor/QV_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

// How a knob bound to one of our parameters turns its value into text and
// back: through the parameter's own texts, so a bubble or a typed value
// reads exactly as the host shows it. Unbound knobs keep JUCE's slider text.
namespace quorvia::parameterText
{
double valueFromText (juce::Slider&, QV_FloatParameterBase*, const juce::String& text);
juce::String textFromValue (juce::Slider&, QV_FloatParameterBase*, double value);
} // namespace quorvia::parameterText
