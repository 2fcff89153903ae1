/*
 * Loads a built CLAP library through dlopen and its clap_entry, then acts as both sides of the
 * host contract. Host fills one clap_host_t and its extension tables, with host_data pointing back
 * at itself, so the capture-less callbacks recover it through from(). The callbacks count requests
 * and log broken thread or init rules into one process-wide list. Instance creates and inits a
 * plug-in, then drives activation, processing, parameter flushes and state through event lists and
 * streams built on the stack for each call. The plug-in's code lives in the library, so each
 * Instance must be destroyed before the PluginLibrary it came from.
 */
#include "tools/clap-host/ClapHost.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <utility>

namespace subkarn::host
{
//==============================================================================
std::unique_ptr<PluginLibrary> PluginLibrary::open (const std::string& path, std::string& error)
{
    // The object exists before any check, so every early return below lets the unique_ptr run the
    // destructor and dlclose the handle.
    std::unique_ptr<PluginLibrary> lib (new PluginLibrary());
    lib->handle = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib->handle == nullptr)
    {
        const char* why = ::dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }

    lib->clapEntry = static_cast<const clap_plugin_entry_t*> (::dlsym (lib->handle, "clap_entry"));
    if (lib->clapEntry == nullptr)
    {
        error = path + " has no clap_entry";
        return nullptr;
    }
    if (! clap_version_is_compatible (lib->clapEntry->clap_version))
    {
        error = path + " was built for an incompatible CLAP version";
        // Cleared so the destructor does not call deinit on an entry whose init was never called.
        lib->clapEntry = nullptr;
        return nullptr;
    }
    if (! lib->clapEntry->init (path.c_str()))
    {
        error = path + ": entry init failed";
        // Cleared because init failed, so deinit must not follow.
        lib->clapEntry = nullptr;
        return nullptr;
    }
    lib->pluginFactory = static_cast<const clap_plugin_factory_t*> (lib->clapEntry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (lib->pluginFactory == nullptr)
    {
        error = path + " has no plug-in factory";
        // Here clapEntry is kept, because init succeeded and the destructor must still call
        // deinit.
        return nullptr;
    }
    return lib;
}

PluginLibrary::~PluginLibrary()
{
    if (clapEntry != nullptr)
        clapEntry->deinit();
    if (handle != nullptr)
        ::dlclose (handle);
}

//==============================================================================
std::mutex& HostRuleViolations::mutex()
{
    // Function-local statics are built on first use, so every Host in every translation unit
    // shares one lock and one list without static initialisation order problems.
    static std::mutex m;
    return m;
}

std::vector<std::string>& HostRuleViolations::list()
{
    static std::vector<std::string> l;
    return l;
}

void HostRuleViolations::record (std::string what)
{
    const std::lock_guard<std::mutex> lock (mutex());
    list().push_back (std::move (what));
}

std::vector<std::string> HostRuleViolations::take()
{
    const std::lock_guard<std::mutex> lock (mutex());
    // Hands over everything recorded so far and leaves the list empty, so each violation is
    // reported once.
    return std::exchange (list(), {});
}

namespace
{
// Set only around the plug-in's process call on the calling thread, so every other thread sees
// false.
thread_local bool insideProcess = false;
}

bool Host::isMainThread() const noexcept
{
    // The creating thread counts as the audio thread while it is inside process, so a test that
    // processes on its main thread still sees a main-thread callback made from process flagged.
    return std::this_thread::get_id() == mainThread && ! insideProcess;
}

bool Host::isAudioThread() noexcept
{
    return insideProcess;
}

bool Host::mainThreadCall (const char* what, bool registration) const
{
    if (! isMainThread())
    {
        HostRuleViolations::record (std::string (what) + " called off the main thread");
        return false;
    }
    if (registration && insidePluginInit)
    {
        HostRuleViolations::record (std::string (what) + " called during the plug-in's init");
        return false;
    }
    return true;
}

Host::Host (HostOptions opts) : options (opts)
{
    // host_data lets each static callback find this Host. Host cannot be copied or moved, so the
    // pointer stays valid for its lifetime.
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "subkarn-host";
    host.vendor = "Subkarn developers";
    host.url = "";
    host.version = "1.0";
    host.get_extension = &Host::getExtension;
    // request_restart and request_callback only count; request_process is accepted and ignored.
    host.request_restart = [] (const clap_host_t* h) { ++from (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t* h) { ++from (h).callbackRequests; };

    paramsExt.rescan = [] (const clap_host_t* h, clap_param_rescan_flags flags) {
        auto& self = from (h);
        if (! self.mainThreadCall ("params.rescan"))
            return;
        ++self.rescanRequests;
        // Only the exact flag value counts as a value rescan: CLAP_PARAM_RESCAN_VALUES alone
        // increments valueRescans, while VALUES combined with any other flag increments
        // otherRescans.
        ++(flags == CLAP_PARAM_RESCAN_VALUES ? self.valueRescans : self.otherRescans);
    };
    // Only the thread rule is checked; nothing is recorded for a clear.
    paramsExt.clear = [] (const clap_host_t* h, clap_id, clap_param_clear_flags) { from (h).mainThreadCall ("params.clear"); };
    // Allowed from any thread but the audio thread, and counted even when it breaks that rule.
    paramsExt.request_flush = [] (const clap_host_t* h) {
        if (isAudioThread())
            HostRuleViolations::record ("params.request_flush called from the audio thread");
        ++from (h).flushRequests;
    };
    latencyExt.changed = [] (const clap_host_t* h) {
        if (from (h).mainThreadCall ("latency.changed"))
            ++from (h).latencyChanges;
    };
    stateExt.mark_dirty = [] (const clap_host_t* h) {
        if (from (h).mainThreadCall ("state.mark_dirty"))
            ++from (h).dirtyMarks;
    };
    // Ids start at 1 and only grow, so an id is never reused after unregistering. The period is
    // stored but runMainLoopOnce fires every timer on every call.
    timerExt.register_timer = [] (const clap_host_t* h, uint32_t period, clap_id* id) {
        auto& self = from (h);
        if (! self.mainThreadCall ("timer-support.register_timer", true))
            return false;
        *id = self.nextTimerId++;
        self.timers.push_back ({ *id, period });
        return true;
    };
    timerExt.unregister_timer = [] (const clap_host_t* h, clap_id id) {
        auto& self = from (h);
        if (! self.mainThreadCall ("timer-support.unregister_timer", true))
            return false;
        auto& t = self.timers;
        const auto it = std::find_if (t.begin(), t.end(), [id] (const Timer& x) { return x.id == id; });
        if (it == t.end())
        {
            HostRuleViolations::record ("unregister_timer for a timer that is not registered");
            return false;
        }
        t.erase (it);
        return true;
    };
    fdExt.register_fd = [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
        auto& self = from (h);
        if (! self.mainThreadCall ("posix-fd-support.register_fd", true))
            return false;
        // The same descriptor may be registered twice; unregistering removes only the first match.
        self.fds.push_back (fd);
        return true;
    };
    // Only the thread rules are checked; the descriptor need not be registered.
    fdExt.modify_fd = [] (const clap_host_t* h, int, clap_posix_fd_flags_t) {
        return from (h).mainThreadCall ("posix-fd-support.modify_fd", true);
    };
    fdExt.unregister_fd = [] (const clap_host_t* h, int fd) {
        auto& self = from (h);
        if (! self.mainThreadCall ("posix-fd-support.unregister_fd", true))
            return false;
        auto& f = self.fds;
        const auto it = std::find (f.begin(), f.end(), fd);
        if (it == f.end())
        {
            HostRuleViolations::record ("unregister_fd for a descriptor that is not registered");
            return false;
        }
        f.erase (it);
        return true;
    };
    guiExt.resize_hints_changed = [] (const clap_host_t*) {};
    // Records each requested size and answers with acceptResize; no window is resized.
    guiExt.request_resize = [] (const clap_host_t* h, uint32_t width, uint32_t height) {
        auto& self = from (h);
        self.resizeRequests.push_back ({ width, height });
        return self.acceptResize;
    };
    // The counters start at zero, so after the increment these return true.
    guiExt.request_show = [] (const clap_host_t* h) { return ++from (h).showRequests > 0; };
    guiExt.request_hide = [] (const clap_host_t* h) { return ++from (h).hideRequests > 0; };
    guiExt.closed = [] (const clap_host_t* h, bool) { ++from (h).closedReports; };
    logExt.log = [] (const clap_host_t* h, clap_log_severity severity, const char* message) {
        // [thread-safe] in CLAP; the tests read it on the main thread only.
        const std::lock_guard<std::mutex> lock (from (h).logMutex);
        // A null message is stored as an empty string.
        from (h).logLines.push_back ({ severity, message != nullptr ? message : "" });
    };
    presetLoadExt.on_error = [] (const clap_host_t* h, uint32_t kind, const char* location, const char*,
                                 int32_t osError, const char* message) {
        auto& self = from (h);
        if (self.mainThreadCall ("preset-load.on_error"))
            self.presetLoadErrors.push_back ({ kind, location != nullptr ? location : "", osError,
                                               message != nullptr ? message : "" });
    };
    presetLoadExt.loaded = [] (const clap_host_t* h, uint32_t kind, const char* location, const char* loadKey) {
        auto& self = from (h);
        if (! self.mainThreadCall ("preset-load.loaded"))
            return;
        // A file location names the file; the plug-in kind has none.
        if ((kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE) != (location != nullptr))
            HostRuleViolations::record ("preset-load.loaded: a file location needs a path, and only a file location has one");
        // osError is always 0 here, and the load key is stored in the message field.
        self.presetsLoaded.push_back ({ kind, location != nullptr ? location : "", 0, loadKey != nullptr ? loadKey : "" });
    };
    threadCheckExt.is_main_thread = [] (const clap_host_t* h) { return from (h).isMainThread(); };
    threadCheckExt.is_audio_thread = [] (const clap_host_t*) { return isAudioThread(); };
}

// An id is matched only when its option is on, so a disabled extension looks unsupported and
// yields null.
const void* CLAP_ABI Host::getExtension (const clap_host_t* h, const char* id)
{
    auto& self = from (h);
    const auto& o = self.options;
    if (o.params && std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &self.paramsExt;
    if (o.latency && std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &self.latencyExt;
    if (o.state && std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &self.stateExt;
    if (o.timerSupport && std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &self.timerExt;
    if (o.posixFdSupport && std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &self.fdExt;
    if (o.threadCheck && std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
        return &self.threadCheckExt;
    if (o.gui && std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &self.guiExt;
    if (o.log && std::strcmp (id, CLAP_EXT_LOG) == 0)
        return &self.logExt;
    if (o.presetLoad && std::strcmp (id, CLAP_EXT_PRESET_LOAD) == 0)
        return &self.presetLoadExt;
    return nullptr;
}

void Host::runMainLoopOnce (const clap_plugin_t* plugin)
{
    // Poll uses a zero timeout, so the call never blocks. on_fd is called only for descriptors
    // that are readable now, and only if the plug-in offers the extension.
    if (! fds.empty())
    {
        std::vector<pollfd> pfds;
        for (auto fd : fds)
            pfds.push_back ({ fd, POLLIN, 0 });
        if (::poll (pfds.data(), pfds.size(), 0) > 0)
            if (auto* ext = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT)))
                for (const auto& p : pfds)
                    if ((p.revents & POLLIN) != 0)
                        ext->on_fd (plugin, p.fd, CLAP_POSIX_FD_READ);
    }
    if (! timers.empty())
        if (auto* ext = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT)))
            for (const auto timer : std::vector<Timer> (timers))
                ext->on_timer (plugin, timer.id);
    if (callbackRequests > 0)
    {
        // Cleared before the call so that a request made inside on_main_thread is kept for the
        // next round.
        callbackRequests = 0;
        plugin->on_main_thread (plugin);
    }
}

//==============================================================================
namespace
{
// list.ctx points at this object, so it must stay where it was built. The callers keep it on the
// stack for the length of one call. Events keep the order and times they were given.
struct InputEvents
{
    std::vector<clap_event_param_value_t> events;
    clap_input_events_t list {};

    explicit InputEvents (const std::vector<ParamChange>& changes)
    {
        for (const auto& c : changes)
        {
            clap_event_param_value_t e {};
            e.header.size = sizeof (e);
            e.header.time = c.time;
            e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            e.header.type = CLAP_EVENT_PARAM_VALUE;
            e.param_id = c.paramId;
            // -1 in these fields addresses the parameter on every note, port, channel and key.
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.value = c.value;
            events.push_back (e);
        }
        list.ctx = this;
        list.size = [] (const clap_input_events_t* l) {
            return static_cast<uint32_t> (static_cast<const InputEvents*> (l->ctx)->events.size());
        };
        list.get = [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
            auto& ev = static_cast<const InputEvents*> (l->ctx)->events;
            return i < ev.size() ? &ev[i].header : nullptr;
        };
    }
};

// Accepts every event. Parameter values and gestures keep their id and value; any other type is
// stored with its type alone.
struct OutputEvents
{
    std::vector<OutputEvent>& sink;
    clap_output_events_t list {};

    explicit OutputEvents (std::vector<OutputEvent>& s) : sink (s)
    {
        list.ctx = this;
        list.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* e) {
            auto& self = *static_cast<OutputEvents*> (l->ctx);
            OutputEvent out;
            out.type = e->type;
            if (e->type == CLAP_EVENT_PARAM_VALUE)
            {
                const auto* v = reinterpret_cast<const clap_event_param_value_t*> (e);
                out.paramId = v->param_id;
                out.value = v->value;
            }
            else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END)
            {
                out.paramId = reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id;
            }
            self.sink.push_back (out);
            return true;
        };
    }
};
} // namespace

// create_plugin may return null; the delegated constructor then skips init and valid() reports
// false.
Instance::Instance (const PluginLibrary& library, Host& h, const char* pluginId)
    : Instance (h, library.factory()->create_plugin (library.factory(), h.clapHost(), pluginId))
{
}

Instance::Instance (Host& h, const clap_plugin_t* created) : host (h), plugin (created)
{
    if (plugin == nullptr)
        return;
    // Marks the init window so timer and descriptor registration made during init is refused and
    // recorded.
    host.insidePluginInit = true;
    const bool ok = plugin->init (plugin);
    host.insidePluginInit = false;
    if (! ok)
    {
        // A plug-in whose init fails is destroyed at once, so the destructor has nothing left to
        // do.
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

Instance::~Instance()
{
    if (plugin == nullptr)
        return;
    // deactivate also stops processing first, so destroy always sees an inactive plug-in.
    deactivate();
    plugin->destroy (plugin);
}

bool Instance::activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    // The result is stored so deactivate and the destructor know whether deactivate is owed.
    active = plugin->activate (plugin, sampleRate, minFrames, maxFrames);
    return active;
}

void Instance::deactivate()
{
    if (! active)
        return;
    if (processing)
    {
        // stop_processing must come before deactivate.
        plugin->stop_processing (plugin);
        processing = false;
    }
    plugin->deactivate (plugin);
    active = false;
}

bool Instance::selectPortsConfig (clap_id id)
{
    auto* ext = extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    return ext != nullptr && ext->select (plugin, id);
}

std::uint32_t Instance::channelCount (bool isInput) const
{
    auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info {};
    // Reports only the first port's channels, and 0 when there is no port extension, no port or
    // the query fails.
    if (ports == nullptr || ports->count (plugin, isInput) == 0 || ! ports->get (plugin, 0, isInput, &info))
        return 0;
    return info.channel_count;
}

clap_process_status Instance::process (std::vector<std::vector<float>>& io, std::uint32_t offset, std::uint32_t frames,
                                       const std::vector<ParamChange>& changes)
{
    // Processing starts lazily on the first call. If start_processing fails it is tried again on
    // the next call.
    if (! processing)
        processing = plugin->start_processing (plugin);

    std::vector<float*> channels;
    // offset shifts every channel: with offset 64 the plug-in sees sample 64 as frame 0. frames is
    // not checked against the vectors' length.
    for (auto& ch : io)
        channels.push_back (ch.data() + offset);

    // In place: input and output share buffers, as many hosts do.
    clap_audio_buffer_t in {}, out {};
    in.data32 = channels.data();
    in.channel_count = static_cast<uint32_t> (channels.size());
    out.data32 = channels.data();
    out.channel_count = static_cast<uint32_t> (channels.size());

    InputEvents inEvents (changes);
    // Holds only what the latest process or flush produced.
    lastOutputEvents.clear();
    OutputEvents outEvents (lastOutputEvents);

    clap_process_t p {};
    p.steady_time = steadyTime;
    p.frames_count = frames;
    p.transport = nullptr;
    p.audio_inputs = &in;
    p.audio_outputs = &out;
    // One input and one output bus, each with io.size() channels, over the same memory.
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = &inEvents.list;
    p.out_events = &outEvents.list;

    // The flag covers exactly the plug-in's process call, so host callbacks made inside it count
    // as audio-thread calls.
    insideProcess = true;
    const auto status = plugin->process (plugin, &p);
    insideProcess = false;
    // steady_time counts the frames already processed: calls of 512 then 256 frames pass 0 and
    // then 512, and the next call gets 768.
    steadyTime += frames;
    return status;
}

std::vector<ParamInfo> Instance::parameters() const
{
    std::vector<ParamInfo> result;
    auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    if (ext == nullptr)
        return result;
    const auto count = ext->count (plugin);
    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};
        // Indices whose info cannot be read are skipped, so the result may hold fewer than count
        // entries.
        if (! ext->get_info (plugin, i, &info))
            continue;
        ParamInfo p;
        p.id = info.id;
        p.flags = info.flags;
        p.cookie = info.cookie;
        p.name = info.name;
        p.module = info.module;
        p.minValue = info.min_value;
        p.maxValue = info.max_value;
        p.defaultValue = info.default_value;
        result.push_back (p);
    }
    return result;
}

double Instance::value (clap_id id) const
{
    // Stays -1.0 when there is no params extension or the plug-in does not write a value.
    double v = -1.0;
    if (auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        ext->get_value (plugin, id, &v);
    return v;
}

std::string Instance::valueText (clap_id id, double v) const
{
    // Zeroed so a plug-in that writes nothing still yields a terminated string. Any failure
    // returns an empty string.
    char buffer[CLAP_NAME_SIZE] {};
    if (auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        if (ext->value_to_text (plugin, id, v, buffer, sizeof (buffer)))
            return buffer;
    return {};
}

bool Instance::textToValue (clap_id id, const std::string& text, double& v) const
{
    auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    return ext != nullptr && ext->text_to_value (plugin, id, text.c_str(), &v);
}

void Instance::flush (const std::vector<ParamChange>& changes)
{
    auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    if (ext == nullptr)
        return;
    InputEvents inEvents (changes);
    lastOutputEvents.clear();
    OutputEvents outEvents (lastOutputEvents);
    ext->flush (plugin, &inEvents.list, &outEvents.list);
}

namespace
{
struct WriteStream
{
    std::vector<std::uint8_t>& bytes;
    std::size_t maxChunk;
};
struct ReadStream
{
    const std::vector<std::uint8_t>& bytes;
    std::size_t position;
    std::size_t maxChunk;
};
} // namespace

bool Instance::saveState (std::vector<std::uint8_t>& bytes, std::size_t maxChunk) const
{
    auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    if (ext == nullptr)
        return false;
    // Cleared so the result holds only this save.
    bytes.clear();
    WriteStream ctx { bytes, maxChunk };
    clap_ostream_t stream {};
    stream.ctx = &ctx;
    // With a chunk limit the stream takes less than offered, as real hosts'
    // streams may.
    stream.write = [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
        auto& c = *static_cast<WriteStream*> (s->ctx);
        // A maxChunk of 0 means no limit. With 100, an offer of 250 bytes takes 100, and the
        // plug-in must write again for the rest.
        const auto n = c.maxChunk > 0 ? std::min<uint64_t> (size, c.maxChunk) : size;
        const auto* b = static_cast<const std::uint8_t*> (data);
        c.bytes.insert (c.bytes.end(), b, b + n);
        return static_cast<int64_t> (n);
    };
    return ext->save (plugin, &stream);
}

bool Instance::loadState (const std::vector<std::uint8_t>& bytes, std::size_t maxChunk)
{
    auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    if (ext == nullptr)
        return false;
    ReadStream ctx { bytes, 0, maxChunk };
    clap_istream_t stream {};
    stream.ctx = &ctx;
    stream.read = [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
        auto& c = *static_cast<ReadStream*> (s->ctx);
        // Takes what remains, capped by maxChunk: with 10 bytes, position 8 and a request for 5,
        // it copies 2; at the end it returns 0.
        auto n = std::min<uint64_t> (size, c.bytes.size() - c.position);
        if (c.maxChunk > 0)
            n = std::min<uint64_t> (n, c.maxChunk);
        if (n > 0)
            std::memcpy (buffer, c.bytes.data() + c.position, n);
        c.position += n;
        return static_cast<int64_t> (n);
    };
    return ext->load (plugin, &stream);
}

std::uint32_t Instance::latency() const
{
    auto* ext = extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    // Without the extension the latency is taken as 0; the tail below is handled the same way.
    return ext != nullptr ? ext->get (plugin) : 0;
}

std::uint32_t Instance::tail() const
{
    auto* ext = extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    return ext != nullptr ? ext->get (plugin) : 0;
}
} // namespace subkarn::host
