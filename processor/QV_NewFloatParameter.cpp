#include "processor/QV_NewFloatParameter.h"

#include "processor/ParameterIds.h"
#include "processor/SubkarnAudioProcessor.h"
#include "services/NumberText.h"

#include <cmath>

QV_NewFloatParameter::QV_NewFloatParameter (SubkarnAudioProcessor& owner,
                                            const juce::String& identifier,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> realRange,
                                            const juce::String& unit,
                                            float defaultReal)
    : QV_FloatParameterBase (identifier, parameterName, realRange, unit, defaultReal),
      processor (owner),
      kind (kindOf (identifier))
{
}

QV_NewFloatParameter::Kind QV_NewFloatParameter::kindOf (const juce::String& identifier)
{
    if (identifier == "HQ")
        return Kind::hq;
    if (identifier == "POWER")
        return Kind::power;
    if (identifier == "MODS")
        return Kind::circuit;
    return Kind::plain;
}

void QV_NewFloatParameter::setValue (float newValue)
{
    // A NaN or infinity (a broken host event, "1e999" in a document) would
    // poison the engine for the rest of the session; the default is the one
    // value that is always meaningful. Finite values are stored as they come.
    if (! std::isfinite (newValue))
        newValue = getDefaultValue();

    normalisedValue.store (newValue, std::memory_order_relaxed);

    if (kind == Kind::power)
    {
        processor.powerTarget.store (newValue, std::memory_order_relaxed);
    }
    else if (kind == Kind::circuit)
    {
        const auto capped = juce::jmin (newValue, maxNormalisedValue.load (std::memory_order_relaxed));
        normalisedValue.store (capped, std::memory_order_relaxed);
        processor.circuitIndex.store (static_cast<int> (toRealValue (capped)), std::memory_order_relaxed);
    }

    processor.parametersDirty.store (true, std::memory_order_relaxed);
}

int QV_NewFloatParameter::getNumSteps() const
{
    switch (kind)
    {
        case Kind::hq:
        case Kind::power:   return 2;
        case Kind::circuit: return 25;
        case Kind::plain:   break;
    }
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool QV_NewFloatParameter::isDiscrete() const
{
    return kind != Kind::plain;
}

juce::String QV_NewFloatParameter::getText (float normalised, int) const
{
    switch (kind)
    {
        case Kind::hq:
        case Kind::power:
            return normalised == 0.0f ? "Off" : "On";
        case Kind::circuit:
            // The circuit this value selects, so that a host can label every
            // point of an automation lane, before and after activation.
            return subkarn::circuitDisplayName (circuitFor (normalised));
        case Kind::plain:
            break;
    }
    return juce::String (static_cast<double> (toRealValue (normalised)), 1) + " " + unitLabel;
}

int QV_NewFloatParameter::circuitFor (float normalised) const noexcept
{
    // As setValue caps it and the engine's refresh rounds it.
    if (! std::isfinite (normalised))
        normalised = getDefaultValue();
    const auto capped = juce::jmin (normalised, maxNormalisedValue.load (std::memory_order_relaxed));
    return juce::jlimit (0, processor.maxCircuitIndex, juce::roundToInt (toRealValue (capped)));
}

float QV_NewFloatParameter::getValueForText (const juce::String& text) const
{
    const auto word = text.trim();
    if (kind == Kind::hq || kind == Kind::power)
    {
        // The words the value's own text uses read back as what they say.
        if (word.equalsIgnoreCase ("On"))
            return 1.0f;
        if (word.equalsIgnoreCase ("Off"))
            return 0.0f;
    }
    else if (kind == Kind::circuit)
    {
        for (int k = 0; k <= processor.maxCircuitIndex; ++k)
            if (word.equalsIgnoreCase (subkarn::circuitDisplayName (k)))
                return range.convertTo0to1 (static_cast<float> (k));
        // Otherwise a circuit number; anything else is circuit 0.
        auto number = word.getDoubleValue();
        if (! std::isfinite (number))
            number = 0.0;
        number = juce::jlimit (0.0, static_cast<double> (processor.maxCircuitIndex), number);
        const auto k = juce::roundToInt (number);
        return range.convertTo0to1 (static_cast<float> (k));
    }

    auto real = quorvia::readDecimalDouble (text); // typed text: no overflow on a long exponent
    if (! std::isfinite (real))
        real = 0.0;
    const auto clamped = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), real);
    return range.convertTo0to1 (static_cast<float> (clamped));
}

void QV_NewFloatParameter::setRealValueNotifyingHost (float realValue)
{
    const auto v = range.convertTo0to1 (realValue);
    setValue (v);
    sendValueChangedMessageToListeners (v);
}
