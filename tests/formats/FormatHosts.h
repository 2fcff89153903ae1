#pragma once

// One plug-in instance per format, each driven by a host side that is not
// our wrapper: the CLAP module by our small CLAP host (which shares no code
// with the bridge), the VST3 and LV2 builds by JUCE's own plug-in hosting.
// One interface over the three, so a test renders or moves a state through
// every format the same way.

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace subkarn::formats
{
enum class Format
{
    clap,
    vst3,
    lv2
};

constexpr std::array<Format, 3> allFormats { Format::clap, Format::vst3, Format::lv2 };
const char* formatName (Format format);

// The ten parameters as every format must show them: identifier (CLAP and
// VST3 ids, LV2 URIs), display name and host-facing kind (steps, 0 for
// continuous), all from the parameter table.
using ExpectedParameter = subkarn::ParameterInfo;
inline constexpr const auto& expectedParameters = subkarn::parameterTable;

// The 31-multiplier string hash that CLAP ids come from; VST3 ids are the
// same with the top bit cleared.
std::uint32_t identifierHash (const char* identifier);

// A parameter value to set, by identifier, normalised.
struct Setting
{
    const char* identifier;
    float value;
};

class HostedInstance
{
public:
    virtual ~HostedInstance() = default;

    // The plug-in's own state bytes (the binary-wrapped state document),
    // handed to the plug-in through the format's state container, and taken
    // back out of it.
    virtual bool restoreState (const juce::MemoryBlock& pluginState) = 0;
    virtual juce::MemoryBlock savedState() = 0;

    virtual void set (const std::vector<Setting>& settings) = 0;
    virtual float value (const char* identifier) = 0;

    // Offline (non-realtime) processing on `channels` channels in and out.
    virtual bool prepare (double sampleRate, int maximumBlock, int channels) = 0;
    // Processes one block in place; `settings` arrive with it.
    virtual void process (std::vector<std::vector<float>>& io, int start, int frames,
                          const std::vector<Setting>& settings = {}) = 0;
    virtual int latency() = 0;

    // JUCE's instance, where JUCE hosts the format (VST3, LV2); else null.
    virtual juce::AudioPluginInstance* juceInstance() { return nullptr; }
};

// Where the plug-ins under test are: the build's own, or, when the
// environment names SUBKARN_TEST_INSTALL_ROOT, those of a system-wide
// install unpacked below that folder (usr/lib/clap, usr/lib/vst3,
// usr/lib/lv2, usr/bin): the package test runs these tests on the packaged
// plug-ins so.
enum class Artefact
{
    clap,
    vst3,
    lv2,
    standalone
};
std::string artefactPath (Artefact artefact);

// Loads the plug-in of this format; null with `error` set on failure.
std::unique_ptr<HostedInstance> load (Format format, std::string& error);

// JUCE's hosting of one format, for the tests that look at JUCE's own view.
struct JuceHosted
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
JuceHosted loadWithJuce (Format format, std::string& error);

// The state document inside plug-in state bytes, or null.
std::unique_ptr<juce::XmlElement> stateDocument (const juce::MemoryBlock& pluginState);

// The plug-in state bytes for a document, as the plug-in itself writes them.
juce::MemoryBlock pluginStateFor (const juce::XmlElement& document);

// Runs the message loop for a while: JUCE's hosts deliver some of the
// plug-ins' reports (latency, parameter changes) through it.
void pumpMessages (int milliseconds);
} // namespace subkarn::formats
