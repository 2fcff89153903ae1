// The VST3 and LV2 builds as JUCE's own plug-in hosting sees them: what a
// scan reports, the parameters and the bus layouts.

#include "tests/formats/FormatHosts.h"

#include <gtest/gtest.h>

using namespace subkarn::formats;

namespace
{
class JuceHostedFormat : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        std::string error;
        hosted = loadWithJuce (GetParam(), error);
        ASSERT_NE (hosted.instance, nullptr) << error;
    }

    void TearDown() override
    {
        hosted.instance.reset();
        pumpMessages (10);
    }

    juce::AudioPluginInstance& plugin() { return *hosted.instance; }

    // The identity a project stores: VST3's parameter id (the identifier's
    // hash, top bit clear), LV2's parameter URI.
    juce::String hostId (const char* identifier) const
    {
        if (GetParam() == Format::vst3)
            return juce::String (identifierHash (identifier) & 0x7fffffffu);
        return juce::String ("des:") + SUBKARN_LV2_URI + ":" + identifier;
    }

    juce::AudioProcessorParameter* find (const char* identifier)
    {
        for (auto* p : plugin().getParameters())
            if (auto* hostedParameter = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (p))
                if (hostedParameter->getParameterID() == hostId (identifier))
                    return p;
        return nullptr;
    }

    JuceHosted hosted;
};

std::string nameOf (const ::testing::TestParamInfo<Format>& info) { return formatName (info.param); }

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST_P (JuceHostedFormat, TheScanDescribesOneStereoAudioEffect)
{
    const auto& d = hosted.description;
    EXPECT_EQ (d.name, "Subkarn");
    EXPECT_EQ (d.manufacturerName, "Quorvia");
    // JUCE's LV2 host reads no version; the bundle test checks the Turtle's.
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (d.version, SUBKARN_VERSION_STRING);
    }
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.pluginFormatName, formatName (GetParam()));
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (d.category, "Fx|Pitch Shift");
    }

    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    EXPECT_TRUE (plugin().hasEditor());
    EXPECT_EQ (plugin().getTailLengthSeconds(), 0.0);
}

TEST_P (JuceHostedFormat, ShowsTheTenParametersWithTheirIdentityStepsAndDefaults)
{
    // Each format adds its own bypass switch, which hosts drive with their
    // bypass button: the VST3 wrapper a parameter of its own (the processor
    // has none), LV2 its "enabled" port.
    ASSERT_EQ (plugin().getParameters().size(), static_cast<int> (expectedParameters.size()) + 1);
    EXPECT_NE (plugin().getBypassParameter(), nullptr);

    const std::array<float, 10> defaults { 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f };
    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.identifier);
        auto* p = find (expected.identifier);
        ASSERT_NE (p, nullptr) << "no parameter with the identity " << hostId (expected.identifier);
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FLOAT_EQ (p->getDefaultValue(), defaults[i]);
        EXPECT_EQ (p->isDiscrete(), expected.steps() != 0);
        if (expected.steps() != 0)
        {
            EXPECT_EQ (p->getNumSteps(), expected.steps());
        }
    }

    // VST3 keeps the processor's order (LV2 parameters have none; JUCE's
    // LV2 host sorts them).
    if (GetParam() == Format::vst3)
    {
        for (size_t i = 0; i < expectedParameters.size(); ++i)
            EXPECT_EQ (plugin().getParameters().getUnchecked (static_cast<int> (i)), find (expectedParameters[i].identifier));
    }
}

TEST_P (JuceHostedFormat, ValueTextsComeFromThePlugIn)
{
    const auto text = [this] (const char* identifier, float value) {
        auto* p = find (identifier);
        return p != nullptr ? p->getText (value, 100) : juce::String ("(missing)");
    };
    EXPECT_EQ (text ("HQ", 0.0f), "Off");
    EXPECT_EQ (text ("POWER", 1.0f), "On");

    // LV2 hosts format continuous values themselves; VST3 asks the plug-in.
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (text ("DRY", 0.5f), "50.0 %");
        EXPECT_EQ (text ("IGAIN", 0.5f), "0.0 dB");
        EXPECT_EQ (text ("OGAIN", 0.0f), "-24.0 dB");
        EXPECT_EQ (text ("POWER", 0.001f), "On");
    }
}

TEST_P (JuceHostedFormat, AcceptsTheLayoutsTheFormatCanCarry)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layoutOf (stereo, stereo)));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutOf (mono, stereo)));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutOf (stereo, mono)));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));

    // An LV2 plug-in declares fixed ports; JUCE's wrapper declares the
    // default (stereo) layout, and a host feeds a mono track into both.
    EXPECT_EQ (plugin().checkBusesLayoutSupported (layoutOf (mono, mono)), GetParam() == Format::vst3);
}

INSTANTIATE_TEST_SUITE_P (Formats, JuceHostedFormat, ::testing::Values (Format::vst3, Format::lv2), nameOf);
