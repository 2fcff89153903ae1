#pragma once

#include "services/presets/PresetTarget.h"
#include "services/documents/Diagnostics.h"
#include "shell/ClapHeaders.h"
#include "shell/MessagePump.h"
#include "shell/PluginGui.h"
#include "shell/SpscQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace subkarn::clap
{
// One CLAP plug-in instance around one JUCE processor. Every function the
// host calls lands in a static trampoline that catches everything, so no
// exception ever crosses into the host.
class ClapJuceWrapper final : private juce::AudioProcessorParameter::Listener,
                              private quorvia::PresetTarget::PresetLoadListener
{
public:
    ClapJuceWrapper (const clap_host_t* host,
                     std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser,
                     std::unique_ptr<juce::AudioProcessor> processor);
    ~ClapJuceWrapper() override;

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }

private:
    struct ParameterEntry
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        clap_id id = 0;
        bool stepped = false;
    };

    // Changes the host made, waiting for the main thread to tell the
    // processor's listeners (the editor, later).
    struct HostChange
    {
        std::int32_t index = 0;
        float value = 0.0f;
    };

    // Changes the processor made, waiting to go out to the host as events.
    struct OutgoingEvent
    {
        enum class Kind : std::uint8_t
        {
            value,
            gestureBegin,
            gestureEnd
        };
        Kind kind = Kind::value;
        std::int32_t index = 0;
        float value = 0.0f;
    };

    // Lifecycle
    bool init() noexcept;
    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames) noexcept;
    void deactivate() noexcept;
    clap_process_status process (const clap_process_t* process) noexcept;
    const void* getExtension (const char* id) noexcept;
    void onMainThread() noexcept;
    void attachMessagePump() noexcept;

    // Events
    void applyParameterEvent (const clap_event_param_value_t& event) noexcept;
    void writeOutgoingEvents (const clap_output_events_t* out) noexcept;
    void queueOutgoing (const OutgoingEvent& event);
    void deliverHostChangesToListeners();

    // Values the processor changes by itself on the main thread outside a
    // user gesture (state and preset loads, randomize, the re-push around
    // activation) are no automation: the host is asked once to re-read
    // every value (params rescan), never sent value events for them.
    class ProcessorChangeScope;
    std::vector<float> currentValues() const;
    void noteValuesChangedByProcessor();
    void rescanValuesIfPending();
    void renderRange (const clap_process_t* process, std::uint32_t start, std::uint32_t length) noexcept;
    int indexForId (clap_id id) const noexcept;

    // juce::AudioProcessorParameter::Listener
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Extensions
    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_audio_ports_config_t audioPortsConfigExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_tail_t tailExtension;
    static const clap_plugin_render_t renderExtension;
    static const clap_plugin_note_ports_t notePortsExtension;
    static const clap_plugin_timer_support_t timerExtension;
    static const clap_plugin_posix_fd_support_t fdExtension;
    static const clap_plugin_gui_t guiExtension;
    static const clap_plugin_preset_load_t presetLoadExtension;
    static const clap_plugin_remote_controls_t remoteControlsExtension;

    // Preset loading and the controller page (ClapJuceWrapperPresets.cpp).
    bool loadPresetFromLocation (std::uint32_t locationKind, const char* location, const char* loadKey) noexcept;
    void reportPresetLoadError (std::uint32_t locationKind, const char* location, const char* loadKey,
                                std::int32_t osError, const juce::String& message) const;
    // A preset the plug-in loaded by itself (its preset bar): the host's
    // preset browser hears of it.
    void presetLoadedByPlugIn (const juce::File& file) override;
    static bool remoteControlsPage (std::uint32_t index, clap_remote_controls_page_t* page) noexcept;

    // The gui extension (ClapJuceWrapperGui.cpp); every call is refused off
    // the main thread, where JUCE's components must not be touched.
    static bool isSupportedGuiApi (const char* api, bool floating) noexcept;
    bool createGui (const char* api, bool floating) noexcept;
    void destroyGui() noexcept;
    template <typename Result, typename Fn>
    static Result withGui (const clap_plugin_t* p, Result fallback, Fn&& fn) noexcept;

    static ClapJuceWrapper& from (const clap_plugin_t* p) { return *static_cast<ClapJuceWrapper*> (p->plugin_data); }

    bool audioPortInfo (std::uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept;
    bool audioPortsConfig (std::uint32_t index, clap_audio_ports_config_t* config) const noexcept;
    bool selectAudioPortsConfig (clap_id configId) noexcept;
    bool parameterInfo (std::uint32_t index, clap_param_info_t* info) const noexcept;
    bool parameterValue (clap_id id, double* value) const noexcept;
    bool valueToText (clap_id id, double value, char* display, std::uint32_t size) const noexcept;
    bool textToValue (clap_id id, const char* display, double* value) const noexcept;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
    bool saveState (const clap_ostream_t* stream) noexcept;
    bool loadState (const clap_istream_t* stream) noexcept;
    // Writes on the host's log, when it has one ([thread-safe] there).
    void log (clap_log_severity severity, const juce::String& message) const noexcept;
    std::uint32_t latency() const noexcept;
    std::uint32_t tail() const noexcept;

    // The JUCE initialiser is declared first so it outlives the processor.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    const clap_host_t* const host;
    std::unique_ptr<juce::AudioProcessor> processor;
    clap_plugin_t plugin {};

    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_state_t* hostState = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_log_t* hostLog = nullptr;
    const clap_host_preset_load_t* hostPresetLoad = nullptr;
    // What the plug-in's services skip or refuse (a preset folder it cannot
    // read, say) goes to this host's log while the instance lives.
    std::unique_ptr<quorvia::ScopedLogSink> logSink;

    std::vector<ParameterEntry> parameters;
    SpscQueue<HostChange, 4096> hostChanges;
    SpscQueue<OutgoingEvent, 4096> outgoing;
    std::mutex outgoingWriters; // producers only; the consumer never locks
    std::atomic<bool> deliveringHostChanges { false };
    std::atomic<bool> flushRequested { false };

    // Main thread only.
    std::vector<bool> gestureActive;
    int processorChangeScopes = 0;
    bool valuesRescanPending = false;
    bool stateDirtyPending = false; // the rescan also tells the host its project changed
    int latencyKnownToHost = 0;

    std::unique_ptr<MessagePump> messagePump;
    std::unique_ptr<PluginGui> gui;

    std::atomic<bool> active { false };
    bool activating = false;
    double activeSampleRate = 44100.0;
    std::uint32_t activeMaxFrames = 0;
    int latencyAtActivation = 0;
    std::atomic<bool> restartRequested { false };
    juce::MidiBuffer emptyMidi;

    JUCE_DECLARE_NON_COPYABLE (ClapJuceWrapper)
};

// Around a host call that may make the processor change values by itself
// (state load, activation): afterwards the host re-reads the values once,
// right there on the main thread, if any of them differs from before.
class ClapJuceWrapper::ProcessorChangeScope
{
public:
    explicit ProcessorChangeScope (ClapJuceWrapper& wrapper);
    ~ProcessorChangeScope();
    ProcessorChangeScope (const ProcessorChangeScope&) = delete;
    ProcessorChangeScope& operator= (const ProcessorChangeScope&) = delete;

private:
    ClapJuceWrapper& wrapper;
    const std::vector<float> before;
};
} // namespace subkarn::clap
