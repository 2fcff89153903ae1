#pragma once

#include "processor/ParameterTable.h"
#include "processor/QV_FloatParameterBase.h"

class SubkarnAudioProcessor;

// The product's one parameter class, built from a row of the parameter
// table. The kind decides what is special: the switches (HQ, POWER) are on
// or off, the circuit selector (MODS) is capped to the circuits that exist;
// their texts are words ("On", "Off", circuit names) that read back as the
// values they name.
class QV_NewFloatParameter final : public QV_FloatParameterBase
{
public:
    // One row of the parameter table.
    QV_NewFloatParameter (SubkarnAudioProcessor& owner, const subkarn::ParameterInfo& info);

    void setValue (float newValue) override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalised, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    // Sets a value given in real units and tells the host and every listener.
    void setRealValueNotifyingHost (float realValue);

    SubkarnAudioProcessor& processor;

    // The parameter's row of the table (static storage).
    const subkarn::ParameterInfo& info;
};
