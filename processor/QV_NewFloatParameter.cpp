#include "processor/QV_NewFloatParameter.h"

#include "processor/SubkarnAudioProcessor.h"
#include "services/documents/NumberText.h"

#include <cmath>

QV_NewFloatParameter::QV_NewFloatParameter (SubkarnAudioProcessor& owner, const subkarn::ParameterInfo& row)
    : QV_FloatParameterBase (row.identifier, row.name, juce::NormalisableRange<float> (row.minimum, row.maximum),
                             row.unit, row.defaultReal),
      processor (owner),
      info (row)
{
}

void QV_NewFloatParameter::setValue (float newValue)
{
    // A NaN or infinity (a broken host event, "1e999" in a document) would
    // poison the engine for the rest of the session; the default is the one
    // value that is always meaningful. Finite values are stored as they come.
    if (! std::isfinite (newValue))
        newValue = getDefaultValue();

    normalisedValue.store (newValue, std::memory_order_relaxed);

    if (info.index == subkarn::powerIndex)
    {
        processor.powerTarget.store (newValue, std::memory_order_relaxed);
    }
    else if (info.kind == subkarn::ParameterKind::circuit)
    {
        const auto capped = juce::jmin (newValue, maxNormalisedValue.load (std::memory_order_relaxed));
        normalisedValue.store (capped, std::memory_order_relaxed);
        // The circuit the refresh will apply, not the truncated value: the
        // menu and plates show this index, and an HQ switch prepares the
        // voices with it.
        processor.circuitIndex.store (subkarn::circuitForValue (capped), std::memory_order_relaxed);
    }

    processor.parametersDirty.store (true, std::memory_order_relaxed);
}

int QV_NewFloatParameter::getNumSteps() const
{
    const auto steps = info.steps();
    return steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool QV_NewFloatParameter::isDiscrete() const
{
    return info.kind != subkarn::ParameterKind::continuous;
}

juce::String QV_NewFloatParameter::getText (float normalised, int) const
{
    switch (info.kind)
    {
        case subkarn::ParameterKind::onOff:
            return subkarn::isSwitchOn (normalised) ? subkarn::onText : subkarn::offText;
        case subkarn::ParameterKind::circuit:
            // The circuit this value selects, so that a host can label every
            // point of an automation lane, before and after activation.
            return subkarn::circuitName (subkarn::circuitForValue (normalised));
        case subkarn::ParameterKind::continuous:
            break;
    }
    // Rounded to the tenth shown before formatting, and a rounded zero made
    // positive: a value just below 0 dB would otherwise read "-0.0 dB",
    // which reads back as 0 dB and gives another text (a host's text round
    // trip), and shows a sign that means nothing.
    auto shown = std::round (static_cast<double> (toRealValue (normalised)) * 10.0) / 10.0;
    if (shown == 0.0 || ! std::isfinite (shown))
        shown = 0.0;
    return juce::String (shown, 1) + " " + unitLabel;
}

float QV_NewFloatParameter::getValueForText (const juce::String& text) const
{
    const auto word = text.trim();
    if (info.kind == subkarn::ParameterKind::onOff)
    {
        // The words the value's own text uses read back as what they say.
        if (word.equalsIgnoreCase (subkarn::onText))
            return 1.0f;
        if (word.equalsIgnoreCase (subkarn::offText))
            return 0.0f;
    }
    else if (info.kind == subkarn::ParameterKind::circuit)
    {
        for (int k = 0; k < subkarn::numCircuits; ++k)
            if (word.equalsIgnoreCase (subkarn::circuitName (k)))
                return subkarn::valueForCircuit (k);
        // Otherwise a circuit number; anything else is circuit 0.
        auto number = word.getDoubleValue();
        if (! std::isfinite (number))
            number = 0.0;
        number = juce::jlimit (0.0, static_cast<double> (subkarn::maxCircuitIndex), number);
        return subkarn::valueForCircuit (juce::roundToInt (number));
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
