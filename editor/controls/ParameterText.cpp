/*
 * Converts between a knob's value and text through the bound parameter, or through the slider's
 * own base conversion when none is bound.
 */
#include "editor/controls/ParameterText.h"

namespace quorvia::parameterText
{
double valueFromText (juce::Slider& slider, QV_FloatParameterBase* parameter, const juce::String& text)
{
    if (parameter == nullptr)
        return slider.juce::Slider::getValueFromText (text);

    return static_cast<double> (parameter->getValueForText (text));
}

juce::String textFromValue (juce::Slider& slider, QV_FloatParameterBase* parameter, double value)
{
    if (parameter == nullptr)
        return slider.juce::Slider::getTextFromValue (value);

    // Without decimals the value is rounded and the suffix appended: 3.6 with suffix " dB" reads
    // "4 dB".
    if (slider.getNumDecimalPlacesToDisplay() > 0)
        return parameter->getText (static_cast<float> (value), 2);

    return juce::String (juce::roundToInt (value)) + slider.getTextValueSuffix();
}
} // namespace quorvia::parameterText
