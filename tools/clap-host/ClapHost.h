#pragma once

// A small CLAP host of our own: loads a built .clap through clap_entry and
// drives it the way a DAW does. Used by the integration tests and by the
// terminal renderer, so both exercise exactly the artefact a DAW loads.

#include "shell/ClapHeaders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace subkarn::host
{
// dlopen + entry init; deinit + dlclose on destruction.
class PluginLibrary
{
public:
    static std::unique_ptr<PluginLibrary> open (const std::string& path, std::string& error);
    ~PluginLibrary();

    const clap_plugin_entry_t* entry() const noexcept { return clapEntry; }
    const clap_plugin_factory_t* factory() const noexcept { return pluginFactory; }
    // Any other factory the entry offers, by id (null when it has none).
    const void* factory (const char* id) const { return clapEntry->get_factory (id); }

private:
    PluginLibrary() = default;
    void* handle = nullptr;
    const clap_plugin_entry_t* clapEntry = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
};

// Which host extensions to offer; a scanner offers none.
struct HostOptions
{
    bool params = true;
    bool latency = true;
    bool state = true;
    bool timerSupport = true;
    bool posixFdSupport = true;
    bool threadCheck = true;
    bool gui = true;
    bool log = true;
    bool presetLoad = true;
};

// What the host saw the plug-in do against the CLAP rules: a host callback
// on the wrong thread, or a timer or descriptor registered while the
// plug-in's init was still running (hosts that look our callbacks up only
// after init refuse those). Shared by every Host in the process, so a test
// can check all of them at its end.
class HostRuleViolations
{
public:
    static void record (std::string what);
    static std::vector<std::string> take();

private:
    static std::mutex& mutex();
    static std::vector<std::string>& list();
};

// The host side: callbacks record what the plug-in asked for.
class Host
{
public:
    explicit Host (HostOptions options = {});
    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    const clap_host_t* clapHost() const noexcept { return &host; }

    // Runs what a host's main loop would: due timers, readable fds and a
    // requested main-thread callback. Like hosts that cache them, it looks
    // the plug-in's timer and descriptor callbacks up only after init.
    void runMainLoopOnce (const clap_plugin_t* plugin);

    // The thread that created the host is its main thread; the thread inside
    // Instance::process is its audio thread.
    bool isMainThread() const noexcept;
    static bool isAudioThread() noexcept;

    // Set by Instance around the plug-in's init.
    bool insidePluginInit = false;

    int restartRequests = 0;
    int flushRequests = 0;
    int valueRescans = 0; // params.rescan with CLAP_PARAM_RESCAN_VALUES alone
    int otherRescans = 0; // with any other flags
    int callbackRequests = 0;
    int latencyChanges = 0;
    int dirtyMarks = 0;
    int rescanRequests = 0;

    // The gui side: what the plug-in asked of the host's window.
    struct Size
    {
        std::uint32_t width, height;
    };
    std::vector<Size> resizeRequests;
    bool acceptResize = true;
    int closedReports = 0;
    int showRequests = 0;
    int hideRequests = 0;

    // What the plug-in wrote on the host's log, with its severity.
    struct LogLine
    {
        clap_log_severity severity;
        std::string message;
    };
    std::vector<LogLine> logLines;
    // What the plug-in reported through preset-load's on_error.
    struct PresetLoadError
    {
        std::uint32_t locationKind = 0;
        std::string location;
        std::int32_t osError = 0;
        std::string message;
    };
    std::vector<PresetLoadError> presetLoadErrors;
    // What the plug-in reported through preset-load's loaded (its message
    // holds the load key).
    std::vector<PresetLoadError> presetsLoaded;

    struct Timer
    {
        clap_id id;
        std::uint32_t periodMs;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;

private:
    HostOptions options;
    clap_host_t host {};
    clap_host_params_t paramsExt {};
    clap_host_latency_t latencyExt {};
    clap_host_state_t stateExt {};
    clap_host_timer_support_t timerExt {};
    clap_host_posix_fd_support_t fdExt {};
    clap_host_thread_check_t threadCheckExt {};
    clap_host_gui_t guiExt {};
    clap_host_log_t logExt {};
    std::mutex logMutex;
    clap_host_preset_load_t presetLoadExt {};
    clap_id nextTimerId = 1;
    std::thread::id mainThread = std::this_thread::get_id();

    // Checks a [main-thread] host callback; `registration` also refuses it
    // during the plug-in's init. Returns false when the call breaks a rule.
    bool mainThreadCall (const char* what, bool registration = false) const;

    static Host& from (const clap_host_t* h) { return *static_cast<Host*> (h->host_data); }
    static const void* CLAP_ABI getExtension (const clap_host_t*, const char* id);
};

struct ParamInfo
{
    clap_id id = 0;
    std::uint32_t flags = 0;
    void* cookie = nullptr;
    std::string name;
    std::string module;
    double minValue = 0, maxValue = 0, defaultValue = 0;
};

struct OutputEvent
{
    std::uint16_t type = 0;
    clap_id paramId = 0;
    double value = 0;
};

struct ParamChange
{
    std::uint32_t time = 0;
    clap_id paramId = 0;
    double value = 0;
};

// One plug-in instance driven through the CLAP ABI.
class Instance
{
public:
    Instance (const PluginLibrary& library, Host& host, const char* pluginId);
    // Takes over a plug-in made in this process (for tests that link the
    // bridge and need its processor at hand) and inits it.
    Instance (Host& host, const clap_plugin_t* created);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool valid() const noexcept { return plugin != nullptr; }
    const clap_plugin_t* get() const noexcept { return plugin; }
    template <typename Ext>
    const Ext* extension (const char* id) const
    {
        return static_cast<const Ext*> (plugin->get_extension (plugin, id));
    }

    bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool selectPortsConfig (clap_id id);
    std::uint32_t channelCount (bool isInput) const;

    // Processes `frames` samples of the channels in `io` in place (one
    // vector per channel), with the given parameter changes.
    clap_process_status process (std::vector<std::vector<float>>& io, std::uint32_t offset, std::uint32_t frames,
                                 const std::vector<ParamChange>& changes = {});
    std::vector<OutputEvent> lastOutputEvents;

    std::vector<ParamInfo> parameters() const;
    double value (clap_id id) const;
    std::string valueText (clap_id id, double value) const;
    bool textToValue (clap_id id, const std::string& text, double& value) const;
    void flush (const std::vector<ParamChange>& changes = {});

    bool saveState (std::vector<std::uint8_t>& bytes, std::size_t maxChunk = 0) const;
    bool loadState (const std::vector<std::uint8_t>& bytes, std::size_t maxChunk = 0);

    std::uint32_t latency() const;
    std::uint32_t tail() const;

    bool isActive() const noexcept { return active; }

private:
    Host& host;
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
    bool processing = false;
    std::int64_t steadyTime = 0;
};
} // namespace subkarn::host
