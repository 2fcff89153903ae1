#pragma once

#include "processor/QV_FloatParameterBase.h"

class SubkarnAudioProcessor;

// The product's one parameter class. A few identifiers behave specially:
// HQ and POWER are on/off switches, MODS selects the circuit and is capped
// to the circuits that exist; their texts are words ("On", "Off", circuit
// names) that read back as the values they name.
class QV_NewFloatParameter final : public QV_FloatParameterBase
{
public:
    QV_NewFloatParameter (SubkarnAudioProcessor& owner,
                          const juce::String& identifier,
                          const juce::String& parameterName,
                          juce::NormalisableRange<float> realRange,
                          const juce::String& unit,
                          float defaultReal);

    float getValue() const override { return normalisedValue.load (std::memory_order_relaxed); }
    void setValue (float newValue) override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalised, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override { return false; }

    // Sets a value given in real units and tells the host and every listener.
    void setRealValueNotifyingHost (float realValue);

    SubkarnAudioProcessor& processor;

private:
    enum class Kind { plain, hq, power, circuit };
    static Kind kindOf (const juce::String& identifier);
    // Index of the circuit a MODS value selects.
    int circuitFor (float normalised) const noexcept;
    const Kind kind;
};
