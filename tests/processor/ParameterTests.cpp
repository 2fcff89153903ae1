#include "tests/processor/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using subkarn::test::makeProcessor;

namespace
{
struct ParameterRow
{
    int index;
    const char* identifier;
    const char* name;
    float defaultNormalised;
    int steps;
    bool discrete;
    float sampleValue;
    const char* sampleText;
};

// Identity, defaults, steps and display text of every parameter. Host
// projects store against these identifiers: a change here breaks them.
const ParameterRow parameterTable[] = {
    { 0, "HQ", "HQ", 0.0f, 2, true, 0.0f, "Off" },
    { 1, "POWER", "Power", 1.0f, 2, true, 0.001f, "On" },
    { 2, "DRY", "Dry", 0.5f, 2147483647, false, 0.5f, "50.0 %" },
    { 3, "OCT1", "Oct1", 0.5f, 2147483647, false, 0.25f, "25.0 %" },
    { 4, "OCT2", "Oct2", 0.5f, 2147483647, false, 1.0f, "100.0 %" },
    { 5, "TRK", "Tracking", 0.0f, 2147483647, false, 0.0f, "0.0 %" },
    { 6, "IGAIN", "Input Gain", 0.5f, 2147483647, false, 0.5f, "0.0 dB" },
    { 7, "OGAIN", "Output Gain", 0.5f, 2147483647, false, 0.0f, "-24.0 dB" },
    { 8, "MIX", "Mix", 1.0f, 2147483647, false, 1.0f, "100.0 %" },
    { 9, "MODS", "Circuit Type", 0.0f, 25, true, 0.125f, "Env Synth" },
};
} // namespace

TEST (Parameters, TableOfIdentityDefaultsStepsAndTexts)
{
    auto p = makeProcessor();
    ASSERT_EQ (p->getParameters().size(), 10);

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.identifier);
        auto& param = p->parameter (row.index);
        EXPECT_EQ (param.getParameterIndex(), row.index);
        EXPECT_EQ (param.getParameterID(), row.identifier);
        EXPECT_EQ (param.getName (4), row.name); // the length limit is ignored
        EXPECT_EQ (param.getLabel(), "");
        EXPECT_FLOAT_EQ (param.getDefaultValue(), row.defaultNormalised);
        EXPECT_FLOAT_EQ (param.getValue(), row.defaultNormalised); // pushed at construction
        EXPECT_EQ (param.getNumSteps(), row.steps);
        EXPECT_EQ (param.isDiscrete(), row.discrete);
        EXPECT_TRUE (param.isAutomatable());
        EXPECT_EQ (param.getText (row.sampleValue, 1024), row.sampleText);
    }
}

TEST (Parameters, TextToValue)
{
    struct Case
    {
        int index;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        { 6, "12 dB", 0.75f }, // leading number, unit ignored
        { 8, "200", 1.0f }, // clamped to the range
        { 6, "loud", 0.5f }, // no number: real 0
        { 2, "loud", 0.0f },
        { 0, "On", 1.0f }, // the switches' own words, any case
        { 1, " off ", 0.0f },
        { 1, "ON", 1.0f },
        { 0, "Onward", 0.0f }, // not the word, and no number
        { 0, "1", 1.0f },
        { 1, "0.4", 0.4f }, // numbers as before
        { 9, "Poly", 0.25f }, // circuit names, any case
        { 9, "raw synth", 2.0f / 24.0f },
        { 9, "OCTA FILTER", 4.0f / 24.0f },
        { 9, "3", 3.0f / 24.0f }, // circuit numbers 0 to 6
        { 9, "4.4", 4.0f / 24.0f },
        { 9, "17", 0.25f },
        { 9, "-2", 0.0f },
        { 9, "Chorus", 0.0f },
        { 7, "-30", 0.0f },
    };
    auto p = makeProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (p->parameter (c.index).getValueForText (c.text), c.expected);
    }
}

// A host's validator reads every text back and asks for the same text
// again: values just below a zero of the range once gave "-0.0 dB", which
// reads back as 0 dB and shows "0.0 dB".
TEST (Parameters, ValueTextsRoundTripAndShowNoNegativeZero)
{
    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };
    const Case nearZero[] = {
        { 6, 0.5f - 1.0e-6f, "0.0 dB" },
        { 6, 0.499f, "0.0 dB" }, // -0.048 dB
        { 7, 0.4990f, "0.0 dB" },
        { 7, 0.5f + 1.0e-6f, "0.0 dB" },
        { 7, 0.4985f, "-0.1 dB" }, // -0.072 dB: a real tenth keeps its sign
        { 2, -1.0e-7f, "0.0 %" }, // a host's value a hair below the range
        { 5, 1.0e-7f, "0.0 %" },
    };
    auto p = makeProcessor();
    for (const auto& c : nearZero)
    {
        SCOPED_TRACE (std::to_string (c.index) + " at " + std::to_string (c.normalised));
        EXPECT_EQ (p->parameter (c.index).getText (c.normalised, 1024), c.text);
    }

    // Every continuous parameter, across its range: text to value to text
    // gives the same text, and no text starts with "-0.0".
    for (const auto& row : subkarn::parameterTable)
    {
        if (row.kind != subkarn::ParameterKind::continuous)
            continue;
        auto& param = p->parameter (row.index);
        for (int k = 0; k <= 4000; ++k)
        {
            const auto v = static_cast<float> (k) / 4000.0f;
            const auto text = param.getText (v, 1024);
            SCOPED_TRACE (std::string (row.identifier) + " " + text.toStdString());
            EXPECT_FALSE (text.startsWith ("-0.0 "));
            EXPECT_EQ (param.getText (param.getValueForText (text), 1024), text);
        }
    }
}

TEST (Parameters, CircuitIsCappedToTheSevenCircuitsAndTruncatedUntilRefresh)
{
    auto p = makeProcessor();
    auto& mods = *p->circuitParameter;

    mods.setValue (1.0f);
    EXPECT_FLOAT_EQ (mods.getValue(), 0.25f);
    EXPECT_EQ (p->circuitIndex.load(), 6);

    mods.setValue (0.1f); // real 2.4
    EXPECT_FLOAT_EQ (mods.getValue(), 0.1f);
    EXPECT_EQ (p->circuitIndex.load(), 2);

    // Ties go to the even integer.
    mods.setValue (1.5f / 24.0f);
    EXPECT_EQ (mods.getIntValue(), 2);
    mods.setValue (2.5f / 24.0f);
    EXPECT_EQ (mods.getIntValue(), 2);
}

TEST (Parameters, SetValueRaisesDirtyAndPowerTarget)
{
    auto p = makeProcessor();
    p->parametersDirty = false;
    p->powerParameter->setValue (0.0f);
    EXPECT_TRUE (p->parametersDirty.load());
    EXPECT_FLOAT_EQ (p->powerTarget.load(), 0.0f);

    // Out-of-range finite values are stored as they come.
    p->dryParameter->setValue (1.5f);
    EXPECT_FLOAT_EQ (p->dryParameter->getValue(), 1.5f);
    EXPECT_FLOAT_EQ (p->dryParameter->getRealValue(), 100.0f);
}

TEST (Parameters, NonFiniteValuesBecomeTheDefault)
{
    auto p = makeProcessor();
    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
    {
        p->mixParameter->setValue (0.3f);
        p->mixParameter->setValue (bad);
        EXPECT_FLOAT_EQ (p->mixParameter->getValue(), 1.0f);
        p->powerParameter->setValue (bad);
        EXPECT_FLOAT_EQ (p->powerTarget.load(), 1.0f);
    }
}

TEST (Parameters, RealValueNotifyingHostReachesListeners)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        float last = -1.0f;
        void parameterValueChanged (int, float v) override { last = v; }
        void parameterGestureChanged (int, bool) override {}
    } recorder;

    auto p = makeProcessor();
    p->inputGainParameter->addListener (&recorder);
    p->inputGainParameter->setRealValueNotifyingHost (12.0f);
    p->inputGainParameter->removeListener (&recorder);
    EXPECT_FLOAT_EQ (recorder.last, 0.75f);
    EXPECT_FLOAT_EQ (p->inputGainParameter->getValue(), 0.75f);
}
