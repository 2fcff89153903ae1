#include "shell/ClapJuceWrapper.h"

#include "shell/ClapDescriptor.h"
#include "shell/Guarded.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace subkarn::clap
{
namespace
{
// Set while this thread is inside process() or an active flush(): the
// host's audio thread, where request_flush must not be called (the events
// go out at the end of the call anyway).
thread_local bool onAudioThread = false;

struct AudioThreadMark
{
    AudioThreadMark() noexcept { onAudioThread = true; }
    ~AudioThreadMark() { onAudioThread = false; }
    AudioThreadMark (const AudioThreadMark&) = delete;
    AudioThreadMark& operator= (const AudioThreadMark&) = delete;
};

bool isMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

ClapJuceWrapper::ProcessorChangeScope::ProcessorChangeScope (ClapJuceWrapper& w)
    : wrapper (w), before (w.currentValues())
{
    ++wrapper.processorChangeScopes;
}

ClapJuceWrapper::ProcessorChangeScope::~ProcessorChangeScope()
{
    --wrapper.processorChangeScopes;
    if (wrapper.currentValues() != before)
        wrapper.valuesRescanPending = true;
    if (wrapper.processorChangeScopes == 0)
        wrapper.rescanValuesIfPending();
}

ClapJuceWrapper::ClapJuceWrapper (const clap_host_t* hostIn,
                                  std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit,
                                  std::unique_ptr<juce::AudioProcessor> processorIn)
    : juceInitialiser (std::move (juceInit)),
      host (hostIn),
      processor (std::move (processorIn))
{
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return guarded (false, [&] { return from (p).init(); }); };
    plugin.destroy = [] (const clap_plugin_t* p) { guardedVoid ([&] { delete &from (p); }); };
    plugin.activate = [] (const clap_plugin_t* p, double sr, uint32_t minFrames, uint32_t maxFrames) {
        return guarded (false, [&] { return from (p).activate (sr, minFrames, maxFrames); });
    };
    plugin.deactivate = [] (const clap_plugin_t* p) { guardedVoid ([&] { from (p).deactivate(); }); };
    plugin.start_processing = [] (const clap_plugin_t*) { return true; };
    plugin.stop_processing = [] (const clap_plugin_t*) {};
    // The processor restarts its engine itself whenever it is prepared.
    plugin.reset = [] (const clap_plugin_t*) {};
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* proc) {
        return guarded (static_cast<clap_process_status> (CLAP_PROCESS_ERROR), [&] { return from (p).process (proc); });
    };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) {
        return guarded (static_cast<const void*> (nullptr), [&] { return from (p).getExtension (id); });
    };
    plugin.on_main_thread = [] (const clap_plugin_t* p) { guardedVoid ([&] { from (p).onMainThread(); }); };

    const auto& list = processor->getParameters();
    parameters.reserve (static_cast<size_t> (list.size()));
    for (auto* param : list)
    {
        ParameterEntry entry;
        entry.parameter = param;
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
        const auto identifier = withId != nullptr ? withId->getParameterID() : juce::String (param->getParameterIndex());
        entry.id = parameterIdFor (identifier.toRawUTF8());
        // Only two-state switches are marked stepped: the host sees every
        // value in 0 … 1, and a stepped 0 … 1 range only has two values.
        entry.stepped = param->isDiscrete() && param->getNumSteps() == 2;
        parameters.push_back (entry);
    }
    gestureActive.assign (parameters.size(), false);
}

ClapJuceWrapper::~ClapJuceWrapper()
{
    logSink.reset();
    // A host may destroy us with the editor still open; it holds the
    // processor, so it goes first.
    gui.reset();
    if (auto* target = dynamic_cast<quorvia::PresetTarget*> (processor.get()))
        target->setPresetLoadListener (nullptr);
    for (auto& entry : parameters)
        entry.parameter->removeListener (this);
    messagePump.reset();
    processor.reset();
}

bool ClapJuceWrapper::init() noexcept
{
    hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS));
    if (hostParams != nullptr && hostParams->request_flush == nullptr)
        hostParams = nullptr;
    hostLatency = static_cast<const clap_host_latency_t*> (host->get_extension (host, CLAP_EXT_LATENCY));
    hostState = static_cast<const clap_host_state_t*> (host->get_extension (host, CLAP_EXT_STATE));
    if (hostState != nullptr && hostState->mark_dirty == nullptr)
        hostState = nullptr;
    hostLog = static_cast<const clap_host_log_t*> (host->get_extension (host, CLAP_EXT_LOG));
    if (hostLog != nullptr && hostLog->log == nullptr)
        hostLog = nullptr;
    if (hostLog != nullptr)
        logSink = std::make_unique<quorvia::ScopedLogSink> ([this] (const juce::String& line) {
            hostLog->log (host, CLAP_LOG_WARNING, line.toRawUTF8());
        });
    hostPresetLoad = static_cast<const clap_host_preset_load_t*> (host->get_extension (host, CLAP_EXT_PRESET_LOAD));
    if (hostPresetLoad == nullptr)
        hostPresetLoad = static_cast<const clap_host_preset_load_t*> (host->get_extension (host, CLAP_EXT_PRESET_LOAD_COMPAT));
    if (hostPresetLoad != nullptr && hostPresetLoad->on_error == nullptr)
        hostPresetLoad = nullptr;
    hostGui = static_cast<const clap_host_gui_t*> (host->get_extension (host, CLAP_EXT_GUI));
    if (hostGui != nullptr && (hostGui->request_resize == nullptr || hostGui->closed == nullptr))
        hostGui = nullptr;

    messagePump = std::make_unique<MessagePump> (host, [this] { deliverHostChangesToListeners(); });
    // The host may only learn our timer and descriptor callbacks once init
    // has returned, so the pump registers on the first main-thread call
    // after it; this asks for one.
    if (messagePump->wantsMainThreadCall())
        host->request_callback (host);

    for (auto& entry : parameters)
        entry.parameter->addListener (this);
    if (auto* target = dynamic_cast<quorvia::PresetTarget*> (processor.get()))
        target->setPresetLoadListener (this);
    return true;
}

void ClapJuceWrapper::attachMessagePump() noexcept
{
    // Hosts that never call on_main_thread still activate us or open the
    // editor on their main thread; a restart from the audio thread must not
    // register anything.
    if (messagePump != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        guardedVoid ([&] { messagePump->attach(); });
}

bool ClapJuceWrapper::activate (double sampleRate, std::uint32_t, std::uint32_t maxFrames) noexcept
{
    // Some hosts re-activate from inside a latency notification; refuse a
    // nested or double activation instead of preparing twice at once.
    if (active.load() || activating || sampleRate <= 0.0 || maxFrames == 0)
        return false;

    attachMessagePump();

    activating = true;
    const auto frames = static_cast<int> (juce::jmin<std::uint32_t> (maxFrames, 1u << 24));
    bool ok = false;
    {
        // The first preparation may bring values back to their defaults.
        const ProcessorChangeScope scope (*this);
        ok = guarded (false, [&] {
            processor->setRateAndBufferSizeDetails (sampleRate, frames);
            processor->prepareToPlay (sampleRate, frames);
            return true;
        });
    }
    activating = false;
    if (! ok)
        return false;

    activeSampleRate = sampleRate;
    activeMaxFrames = static_cast<std::uint32_t> (frames);
    latencyAtActivation = processor->getLatencySamples();
    restartRequested = false;
    active = true;

    // A new latency (HQ switched since the last activation) may only be
    // announced while the plug-in is being activated.
    if (latencyAtActivation != latencyKnownToHost)
    {
        latencyKnownToHost = latencyAtActivation;
        if (hostLatency != nullptr && hostLatency->changed != nullptr)
            hostLatency->changed (host);
    }
    return true;
}

void ClapJuceWrapper::deactivate() noexcept
{
    active = false;
}

int ClapJuceWrapper::indexForId (clap_id id) const noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id)
            return static_cast<int> (i);
    return -1;
}

void ClapJuceWrapper::applyParameterEvent (const clap_event_param_value_t& event) noexcept
{
    const auto index = indexForId (event.param_id);
    if (index < 0)
        return;

    // A host keeps values inside the range it was given; one that does
    // not still reaches the engine as a value it can play.
    if (! std::isfinite (event.value))
        return;
    auto* param = parameters[static_cast<size_t> (index)].parameter;
    const auto value = static_cast<float> (std::clamp (event.value, 0.0, 1.0));
    if (param->getValue() == value)
        return;

    param->setValue (value);
    // The editor hears about it later, on the main thread.
    hostChanges.push ({ index, param->getValue() });
}

void ClapJuceWrapper::renderRange (const clap_process_t* proc, std::uint32_t start, std::uint32_t length) noexcept
{
    if (length == 0)
        return;

    const auto& out = proc->audio_outputs[0];
    const auto channels = static_cast<int> (juce::jmin<std::uint32_t> (out.channel_count, 2u));
    juce::AudioBuffer<float> buffer (out.data32, channels, static_cast<int> (start), static_cast<int> (length));
    processor->processBlock (buffer, emptyMidi);
}

clap_process_status ClapJuceWrapper::process (const clap_process_t* proc) noexcept
{
    if (! active.load (std::memory_order_relaxed) || proc == nullptr)
        return CLAP_PROCESS_ERROR;

    const AudioThreadMark audioThread;
    const juce::ScopedNoDenormals noDenormals;

    const auto frames = juce::jmin (proc->frames_count, activeMaxFrames);
    const bool hasOutput = proc->audio_outputs_count > 0 && proc->audio_outputs != nullptr
                           && proc->audio_outputs[0].data32 != nullptr && proc->audio_outputs[0].channel_count > 0;

    if (hasOutput)
    {
        // The processor works in place on the output buffer: bring the input
        // over (or silence when the host gives none).
        const auto& out = proc->audio_outputs[0];
        const clap_audio_buffer_t* in = (proc->audio_inputs_count > 0 && proc->audio_inputs != nullptr
                                         && proc->audio_inputs[0].data32 != nullptr)
                                            ? &proc->audio_inputs[0]
                                            : nullptr;
        for (std::uint32_t c = 0; c < out.channel_count; ++c)
        {
            auto* dst = out.data32[c];
            if (dst == nullptr)
                return CLAP_PROCESS_ERROR;
            const float* src = (in != nullptr && c < in->channel_count) ? in->data32[c] : nullptr;
            if (src == nullptr)
                std::fill (dst, dst + frames, 0.0f);
            else if (src != dst)
                std::copy (src, src + frames, dst);
        }
    }

    // Split the block at parameter events so that automation lands on the
    // sample it was written for.
    std::uint32_t position = 0;
    if (proc->in_events != nullptr)
    {
        const auto count = proc->in_events->size (proc->in_events);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const auto* header = proc->in_events->get (proc->in_events, i);
            if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID
                || header->type != CLAP_EVENT_PARAM_VALUE || header->size < sizeof (clap_event_param_value_t))
                continue;

            const auto when = juce::jmin (header->time, frames);
            if (hasOutput && when > position)
            {
                renderRange (proc, position, when - position);
                position = when;
            }
            applyParameterEvent (*reinterpret_cast<const clap_event_param_value_t*> (header));
        }
    }
    if (hasOutput)
        renderRange (proc, position, frames - position);

    if (proc->out_events != nullptr)
        writeOutgoingEvents (proc->out_events);

    // HQ changes the latency inside the block; the host may only take a new
    // latency while deactivated, so ask it to restart us.
    if (processor->getLatencySamples() != latencyAtActivation && ! restartRequested.exchange (true))
        host->request_restart (host);

    return CLAP_PROCESS_CONTINUE;
}

void ClapJuceWrapper::writeOutgoingEvents (const clap_output_events_t* out) noexcept
{
    // Events queued from here on need a request of their own.
    flushRequested.store (false);
    OutgoingEvent event;
    while (outgoing.pop (event))
    {
        const auto& entry = parameters[static_cast<size_t> (event.index)];
        if (event.kind == OutgoingEvent::Kind::value)
        {
            clap_event_param_value_t e {};
            e.header.size = sizeof (e);
            e.header.time = 0;
            e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            e.header.type = CLAP_EVENT_PARAM_VALUE;
            e.header.flags = 0;
            e.param_id = entry.id;
            e.cookie = entry.parameter;
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.value = static_cast<double> (event.value);
            out->try_push (out, &e.header);
        }
        else
        {
            clap_event_param_gesture_t e {};
            e.header.size = sizeof (e);
            e.header.time = 0;
            e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            e.header.type = event.kind == OutgoingEvent::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                            : CLAP_EVENT_PARAM_GESTURE_END;
            e.header.flags = 0;
            e.param_id = entry.id;
            out->try_push (out, &e.header);
        }
    }
}

void ClapJuceWrapper::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // While active, the host flushes from its audio thread.
    const bool isActive = active.load();
    if (isActive)
        onAudioThread = true;
    if (in != nullptr)
    {
        const auto count = in->size (in);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const auto* header = in->get (in, i);
            if (header != nullptr && header->space_id == CLAP_CORE_EVENT_SPACE_ID
                && header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof (clap_event_param_value_t))
                applyParameterEvent (*reinterpret_cast<const clap_event_param_value_t*> (header));
        }
    }
    if (out != nullptr)
        writeOutgoingEvents (out);
    if (isActive)
        onAudioThread = false;
}

void ClapJuceWrapper::queueOutgoing (const OutgoingEvent& event)
{
    {
        const std::lock_guard<std::mutex> lock (outgoingWriters);
        outgoing.push (event);
    }
    // The host then calls process() or, when idle, params.flush(), which
    // takes everything queued until then: one request per batch. On the
    // audio thread none is needed (and none is allowed).
    if (hostParams != nullptr && ! onAudioThread && ! flushRequested.exchange (true))
        hostParams->request_flush (host);
}

std::vector<float> ClapJuceWrapper::currentValues() const
{
    std::vector<float> values;
    values.reserve (parameters.size());
    for (const auto& entry : parameters)
        values.push_back (entry.parameter->getValue());
    return values;
}

void ClapJuceWrapper::noteValuesChangedByProcessor()
{
    if (hostParams == nullptr || hostParams->rescan == nullptr)
        return; // a host without parameters reads nothing back
    if (processorChangeScopes > 0)
        return; // the scope compares the values when it ends

    // Outside a host call (a preset load from the editor, say) the rescan
    // waits for a main-thread callback, so that a whole batch of changes
    // is announced once. Such a change is the user's, not the host's, and a
    // values rescan records nothing, so the host is also told that its
    // project has unsaved changes.
    stateDirtyPending = true;
    if (! valuesRescanPending)
    {
        valuesRescanPending = true;
        host->request_callback (host);
    }
}

void ClapJuceWrapper::rescanValuesIfPending()
{
    if (! valuesRescanPending)
        return;
    valuesRescanPending = false;
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
    if (std::exchange (stateDirtyPending, false) && hostState != nullptr)
        hostState->mark_dirty (host);
}

void ClapJuceWrapper::parameterValueChanged (int parameterIndex, float newValue)
{
    juce::ignoreUnused (newValue);
    if (parameterIndex < 0 || parameterIndex >= static_cast<int> (parameters.size()))
        return;
    const auto index = static_cast<size_t> (parameterIndex);

    if (isMessageThread())
    {
        // Changes that came from the host itself are not sent back to it.
        if (deliveringHostChanges.load (std::memory_order_relaxed))
            return;
        if (! gestureActive[index])
        {
            noteValuesChangedByProcessor();
            return;
        }
    }

    // A user gesture (or a change from another thread): automation.
    queueOutgoing ({ OutgoingEvent::Kind::value, parameterIndex, parameters[index].parameter->getValue() });
}

void ClapJuceWrapper::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (parameterIndex < 0 || parameterIndex >= static_cast<int> (parameters.size()))
        return;
    if (isMessageThread())
        gestureActive[static_cast<size_t> (parameterIndex)] = gestureIsStarting;
    queueOutgoing ({ gestureIsStarting ? OutgoingEvent::Kind::gestureBegin : OutgoingEvent::Kind::gestureEnd,
                     parameterIndex, 0.0f });
}

void ClapJuceWrapper::deliverHostChangesToListeners()
{
    HostChange change;
    deliveringHostChanges = true;
    while (hostChanges.pop (change))
        parameters[static_cast<size_t> (change.index)].parameter->sendValueChangedMessageToListeners (change.value);
    deliveringHostChanges = false;
}

void ClapJuceWrapper::onMainThread() noexcept
{
    if (messagePump != nullptr)
        messagePump->onMainThread();
    rescanValuesIfPending();
}
} // namespace subkarn::clap
