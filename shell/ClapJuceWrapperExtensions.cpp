// The CLAP extensions an instance offers: audio ports and their two
// configurations, parameters, state, latency, tail, render mode, (no) note
// ports and the main-thread hooks of the message pump. Preset loading and
// the controller page are in ClapJuceWrapperPresets.cpp, the editor in
// ClapJuceWrapperGui.cpp.

#include "shell/ClapJuceWrapper.h"

#include <algorithm>
#include "shell/Guarded.h"
#include "processor/HostStateRestore.h"
#include "services/documents/Diagnostics.h"

#include <cstring>

namespace subkarn::clap
{
namespace
{
// Index 0 of the config list below is always the stereo one and index 1 the mono one, so these ids
// equal their indices; selectAudioPortsConfig maps an id back to a channel set.
constexpr clap_id stereoConfigId = 0;
constexpr clap_id monoConfigId = 1;

// Copies into a fixed-size buffer the host owns; with size 0 there is no room even for the
// terminator, so nothing is written.
void copyString (char* dst, size_t size, const juce::String& text)
{
    if (size == 0)
        return;
    text.copyToUTF8 (dst, size); // always terminated, cut at a character boundary
}

// Gives the CLAP port type for one or two channels; any other count leaves the port type null.
const char* portTypeFor (int channels)
{
    return channels == 1 ? CLAP_PORT_MONO : (channels == 2 ? CLAP_PORT_STEREO : nullptr);
}
} // namespace

//==============================================================================
const void* ClapJuceWrapper::getExtension (const char* id) noexcept
{
    // Each supported extension id is compared in turn. Preset load and remote controls answer both
    // their current and their compat id with the same table, so hosts that ask by either name get
    // it. An unknown or null id gives null.
    if (id == nullptr)
        return nullptr;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &audioPortsExtension;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0)
        return &audioPortsConfigExtension;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &paramsExtension;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &stateExtension;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latencyExtension;
    if (std::strcmp (id, CLAP_EXT_TAIL) == 0)
        return &tailExtension;
    if (std::strcmp (id, CLAP_EXT_RENDER) == 0)
        return &renderExtension;
    if (std::strcmp (id, CLAP_EXT_NOTE_PORTS) == 0)
        return &notePortsExtension;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timerExtension;
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &fdExtension;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &guiExtension;
    if (std::strcmp (id, CLAP_EXT_PRESET_LOAD) == 0 || std::strcmp (id, CLAP_EXT_PRESET_LOAD_COMPAT) == 0)
        return &presetLoadExtension;
    if (std::strcmp (id, CLAP_EXT_REMOTE_CONTROLS) == 0 || std::strcmp (id, CLAP_EXT_REMOTE_CONTROLS_COMPAT) == 0)
        return &remoteControlsExtension;
    return nullptr;
}

//==============================================================================
bool ClapJuceWrapper::audioPortInfo (std::uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept
{
    // Only port index 0 is described in each direction, and it is taken from the processor's bus
    // 0; a processor with no bus in that direction reports no port.
    if (info == nullptr || index != 0)
        return false;
    const auto* bus = processor->getBus (isInput, 0);
    if (bus == nullptr)
        return false;

    const auto channels = bus->getNumberOfChannels();
    // Both the input and the output port use id 0, which is the id that in_place_pair refers to.
    info->id = 0;
    copyString (info->name, sizeof (info->name), bus->getName());
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = static_cast<std::uint32_t> (channels);
    info->port_type = portTypeFor (channels);
    info->in_place_pair = 0; // input 0 and output 0 may share buffers
    return true;
}

// Host-facing trampolines; guarded turns any exception into a port count of 0 or a failed info
// query.
const clap_plugin_audio_ports_t ClapJuceWrapper::audioPortsExtension = {
    [] (const clap_plugin_t* p, bool isInput) -> uint32_t {
        return guarded (0u, [&] { return static_cast<uint32_t> (from (p).processor->getBusCount (isInput)); });
    },
    [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        return guarded (false, [&] { return from (p).audioPortInfo (index, isInput, info); });
    },
};

//==============================================================================
bool ClapJuceWrapper::audioPortsConfig (std::uint32_t index, clap_audio_ports_config_t* config) const noexcept
{
    // Two fixed layouts, each with one main input and one main output of equal width. For example,
    // index 1 gives id 1, "Mono", and one channel in and one out. Index 2 or more fails.
    if (config == nullptr || index > 1)
        return false;
    const bool stereo = index == 0;
    config->id = stereo ? stereoConfigId : monoConfigId;
    copyString (config->name, sizeof (config->name), stereo ? "Stereo" : "Mono");
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = stereo ? 2 : 1;
    config->main_input_port_type = stereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
    config->has_main_output = true;
    config->main_output_channel_count = stereo ? 2 : 1;
    config->main_output_port_type = stereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
    return true;
}

bool ClapJuceWrapper::selectAudioPortsConfig (clap_id configId) noexcept
{
    // A layout change is refused while active, because the processor was prepared for the old
    // layout. Any id other than the two listed also fails, and the result is whatever the
    // processor's setBusesLayout accepts.
    if (active.load() || (configId != stereoConfigId && configId != monoConfigId))
        return false;
    const auto set = configId == stereoConfigId ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return processor->setBusesLayout (layout);
}

// The count of 2 matches the index check in audioPortsConfig.
const clap_plugin_audio_ports_config_t ClapJuceWrapper::audioPortsConfigExtension = {
    [] (const clap_plugin_t*) -> uint32_t { return 2; },
    [] (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config) {
        return guarded (false, [&] { return from (p).audioPortsConfig (index, config); });
    },
    [] (const clap_plugin_t* p, clap_id configId) {
        return guarded (false, [&] { return from (p).selectAudioPortsConfig (configId); });
    },
};

//==============================================================================
bool ClapJuceWrapper::parameterInfo (std::uint32_t index, clap_param_info_t* info) const noexcept
{
    // The struct is zeroed first so fields not set here go to the host as zero. Every parameter is
    // automatable and only two-state switches are stepped. The cookie is the JUCE parameter
    // pointer, the same one writeOutgoingEvents puts on value events. The range is the normalised
    // 0 … 1, with the default given in that scale.
    if (info == nullptr || index >= parameters.size())
        return false;
    const auto& entry = parameters[index];
    std::memset (info, 0, sizeof (*info));
    info->id = entry.id;
    info->flags = static_cast<clap_param_info_flags> (CLAP_PARAM_IS_AUTOMATABLE) | (entry.stepped ? static_cast<clap_param_info_flags> (CLAP_PARAM_IS_STEPPED) : 0u);
    info->cookie = entry.parameter;
    // The name is cut to CLAP_NAME_SIZE - 1 characters so copyString can still terminate it; the
    // module stays an empty string.
    copyString (info->name, sizeof (info->name), entry.parameter->getName (CLAP_NAME_SIZE - 1));
    copyString (info->module, sizeof (info->module), {});
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = static_cast<double> (entry.parameter->getDefaultValue());
    return true;
}

bool ClapJuceWrapper::parameterValue (clap_id id, double* value) const noexcept
{
    // indexForId is a linear search, so an id not in the list fails here and in the two text
    // conversions below.
    const auto index = indexForId (id);
    if (value == nullptr || index < 0)
        return false;
    // Inside the range the host was given, whatever the parameter holds.
    *value = std::clamp (static_cast<double> (parameters[static_cast<size_t> (index)].parameter->getValue()), 0.0, 1.0);
    return true;
}

bool ClapJuceWrapper::valueToText (clap_id id, double value, char* display, std::uint32_t size) const noexcept
{
    const auto index = indexForId (id);
    // The size includes the terminator, so the parameter is asked for at most size - 1 characters.
    // The double value is narrowed to the float normalised value JUCE expects.
    if (display == nullptr || size == 0 || index < 0)
        return false;
    const auto* param = parameters[static_cast<size_t> (index)].parameter;
    copyString (display, size, param->getText (static_cast<float> (value), static_cast<int> (size) - 1));
    return true;
}

bool ClapJuceWrapper::textToValue (clap_id id, const char* display, double* value) const noexcept
{
    const auto index = indexForId (id);
    // The parsed text becomes the parameter's own normalised value, passed back unclamped.
    if (display == nullptr || value == nullptr || index < 0)
        return false;
    const auto* param = parameters[static_cast<size_t> (index)].parameter;
    *value = static_cast<double> (param->getValueForText (juce::String::fromUTF8 (display)));
    return true;
}

const clap_plugin_params_t ClapJuceWrapper::paramsExtension = {
    [] (const clap_plugin_t* p) -> uint32_t { return static_cast<uint32_t> (from (p).parameters.size()); },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
        return guarded (false, [&] { return from (p).parameterInfo (index, info); });
    },
    [] (const clap_plugin_t* p, clap_id id, double* value) {
        return guarded (false, [&] { return from (p).parameterValue (id, value); });
    },
    [] (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size) {
        return guarded (false, [&] { return from (p).valueToText (id, value, display, size); });
    },
    [] (const clap_plugin_t* p, clap_id id, const char* display, double* value) {
        return guarded (false, [&] { return from (p).textToValue (id, display, value); });
    },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        // Values applied by flush are queued in hostChanges. While active they reach the
        // processor's listeners only when the message pump calls deliverHostChangesToListeners.
        guardedVoid ([&] {
            auto& self = from (p);
            self.flush (in, out);
            // Called on the main thread while inactive: the editor can hear
            // about the host's values right away.
            if (! self.active.load() && juce::MessageManager::existsAndIsCurrentThread())
                self.deliverHostChangesToListeners();
        });
    },
};

//==============================================================================
bool ClapJuceWrapper::saveState (const clap_ostream_t* stream) noexcept
{
    // The whole state is first serialised into memory and then handed over in as many writes as
    // the stream needs. For example, 10000 bytes taken 4096 at a time go out in writes of 4096,
    // 4096 and 1808. A write returning 0 or less fails the save, and since done must be above 0,
    // an empty state is reported as a failure.
    if (stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    const auto* data = static_cast<const char*> (block.getData());
    size_t done = 0;
    while (done < block.getSize())
    {
        // Streams may take less than they were offered.
        const auto written = stream->write (stream, data + done, block.getSize() - done);
        if (written <= 0)
            return false;
        done += static_cast<size_t> (written);
    }
    return done > 0;
}

bool ClapJuceWrapper::loadState (const clap_istream_t* stream) noexcept
{
    // Anything refused leaves the current state; the host hears that the
    // load failed, and why on its log.
    const auto refuse = [this] (const juce::String& why) {
        log (CLAP_LOG_WARNING, "Subkarn did not load the project's state: " + why + ".");
        return false;
    };

    // The stream is read in 4096-byte chunks until read returns 0. A negative return fails the
    // load with the byte count read so far.
    if (stream == nullptr || stream->read == nullptr)
        return refuse ("the host gave no stream to read it from");

    juce::MemoryBlock block;
    char chunk[4096];
    for (;;)
    {
        const auto got = stream->read (stream, chunk, sizeof (chunk));
        if (got < 0)
            return refuse ("the host's stream failed after " + juce::String (static_cast<juce::int64> (block.getSize())) + " bytes");
        if (got == 0)
            break;
        block.append (chunk, static_cast<size_t> (got));
        // The cap is checked after each append, so at most one chunk past maxHostStateBytes is
        // ever held. The message shows the cap in megabytes by shifting right 20 bits.
        if (block.getSize() > subkarn::maxHostStateBytes)
            return refuse ("the saved state is larger than " + juce::String (static_cast<int> (subkarn::maxHostStateBytes >> 20))
                           + " MB, far more than a Subkarn state");
    }

    // The scope starts only once the bytes are in hand. Its destructor runs on the refusal path
    // too, and the host is asked to re-read values only if some value actually differs from
    // before.
    const ProcessorChangeScope scope (*this);
    // A processor offering HostStateRestore can refuse the bytes with a non-empty reason, which
    // goes to the log and fails the load. Any other processor gets setStateInformation, which
    // reports nothing back, so the load then always counts as done.
    if (auto* restore = dynamic_cast<subkarn::HostStateRestore*> (processor.get()))
    {
        const auto refusal = restore->restoreHostState (block.getData(), block.getSize());
        if (refusal.isNotEmpty())
            return refuse (refusal);
        return true;
    }

    processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    return true;
}

void ClapJuceWrapper::log (clap_log_severity severity, const juce::String& message) const noexcept
{
    // Without a host log the message goes to the plug-in's own problem log. That call is guarded
    // because this method is noexcept.
    if (hostLog != nullptr)
        hostLog->log (host, severity, message.toRawUTF8());
    else
        guardedVoid ([&] { quorvia::logProblem (message); });
}

const clap_plugin_state_t ClapJuceWrapper::stateExtension = {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) {
        return guarded (false, [&] { return from (p).saveState (stream); });
    },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) {
        return guarded (false, [&] { return from (p).loadState (stream); });
    },
};

//==============================================================================
std::uint32_t ClapJuceWrapper::latency() const noexcept
{
    // A negative latency from the processor is reported as 0.
    return static_cast<std::uint32_t> (juce::jmax (0, processor->getLatencySamples()));
}

std::uint32_t ClapJuceWrapper::tail() const noexcept
{
    // Seconds become samples at the rate of the last activation, or at 44100 before the first one.
    // For example, 2.5 s at 48000 Hz gives 120000. An infinite or huge tail stops at INT32_MAX,
    // which CLAP reads as infinite. Zero or negative gives no tail.
    const auto seconds = processor->getTailLengthSeconds();
    if (seconds <= 0.0)
        return 0;
    return static_cast<std::uint32_t> (juce::jmin (seconds * activeSampleRate, 2147483647.0));
}

const clap_plugin_latency_t ClapJuceWrapper::latencyExtension = {
    [] (const clap_plugin_t* p) { return guarded (0u, [&] { return from (p).latency(); }); },
};

const clap_plugin_tail_t ClapJuceWrapper::tailExtension = {
    [] (const clap_plugin_t* p) { return guarded (0u, [&] { return from (p).tail(); }); },
};

// The first entry reports no hard realtime requirement. Setting a mode always succeeds: offline
// switches the processor to non-realtime, and any other mode switches it back.
const clap_plugin_render_t ClapJuceWrapper::renderExtension = {
    [] (const clap_plugin_t*) { return false; },
    [] (const clap_plugin_t* p, clap_plugin_render_mode mode) {
        return guarded (false, [&] {
            from (p).processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
            return true;
        });
    },
};

// No MIDI in or out.
const clap_plugin_note_ports_t ClapJuceWrapper::notePortsExtension = {
    [] (const clap_plugin_t*, bool) -> uint32_t { return 0; },
    [] (const clap_plugin_t*, uint32_t, bool, clap_note_port_info_t*) { return false; },
};

// Host timer ticks go to the message pump. If the pump does not exist, which is the case before
// init, the tick is dropped.
const clap_plugin_timer_support_t ClapJuceWrapper::timerExtension = {
    [] (const clap_plugin_t* p, clap_id timerId) {
        guardedVoid ([&] {
            if (auto& pump = from (p).messagePump)
                pump->onTimer (timerId);
        });
    },
};

// Descriptor events go to the pump with their flags dropped, and are ignored when there is no
// pump.
const clap_plugin_posix_fd_support_t ClapJuceWrapper::fdExtension = {
    [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) {
        guardedVoid ([&] {
            if (auto& pump = from (p).messagePump)
                pump->onFd (fd);
        });
    },
};
} // namespace subkarn::clap
