#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Base of the product's parameters: a value held normalised to 0 … 1 and a
// linear range for display and engine units. The value and the flags are
// read on the audio thread while other threads write them, hence atomics
// (relaxed: every one is a single independent word).
class QV_FloatParameterBase : public juce::AudioProcessorParameterWithID
{
public:
    QV_FloatParameterBase (const juce::String& identifier,
                           const juce::String& parameterName,
                           juce::NormalisableRange<float> realRange,
                           const juce::String& unit,
                           float defaultReal);

    float getValue() const override { return normalisedValue.load (std::memory_order_relaxed); }
    float getDefaultValue() const override { return range.convertTo0to1 (defaultRealValue); }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    bool isMetaParameter() const override { return false; }

    float getRealValue() const { return toRealValue (getValue()); }
    float toRealValue (float normalised) const { return range.convertFrom0to1 (normalised); }
    int getIntValue() const { return juce::roundToInt (getRealValue()); }

    const float defaultRealValue;
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<float> maxNormalisedValue { 1.0f };
    const juce::String displayName;
    const juce::String unitLabel;
    const juce::NormalisableRange<float> range;
    std::atomic<bool> locked { false };
    std::atomic<bool> unlockAllRequested { false };
};
