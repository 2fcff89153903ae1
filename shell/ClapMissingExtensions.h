/*
 * Declares the CLAP extension types used here as plain C structs of function pointers and data.
 * Each extension pairs an id string with a table the plug-in fills for the host to call, and often
 * a host table the plug-in calls back. The wrapper's presetLoadExtension and
 * remoteControlsExtension tables are built from these types, and its preset loading uses
 * CLAP_PRESET_DISCOVERY_LOCATION_FILE to tell files apart. Host and plug-in read these layouts
 * directly, so field order, types and array sizes must stay exactly as declared.
 */
#pragma once

// CLAP extensions that the packaged CLAP 1.1.1 header copy does not ship.
// Declared here from the published CLAP ABI, byte for byte; nothing else.
// The preset discovery factory, preset loading and remote controls came
// after 1.1.1: each answers to its stable id and to the draft id that hosts
// of the 1.1 releases ask for (the same ABI under both).

#include <clap/plugin.h>
#include <clap/string-sizes.h>
#include <clap/version.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- tail -------------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_TAIL[] = "clap.tail";

// Plug-in side of clap.tail: the host calls get to learn how many samples of output still follow
// once the input falls silent.
typedef struct clap_plugin_tail
{
    // Returns tail length in samples; INT32_MAX for an infinite tail. [main-thread, audio-thread]
    uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_tail_t;

// Host side: the plug-in calls changed when the value its get returns would differ from before.
typedef struct clap_host_tail
{
    void (CLAP_ABI* changed) (const clap_host_t* host);
} clap_host_tail_t;

// ---- render -----------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_RENDER[] = "clap.render";

// Fixed values that host and plug-in exchange as the mode argument of set.
enum
{
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};
// The mode travels as a fixed 32-bit integer and not as the enum type, whose size C leaves to the
// compiler, so the call's layout stays the same across compilers.
typedef int32_t clap_plugin_render_mode;

typedef struct clap_plugin_render
{
    // [main-thread]
    bool (CLAP_ABI* has_hard_realtime_requirement) (const clap_plugin_t* plugin);
    // [main-thread]
    bool (CLAP_ABI* set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

// ---- audio-ports-config -----------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";

// One port layout the plug-in offers; the host reads it through get after the plug-in has filled
// it.
typedef struct clap_audio_ports_config
{
    clap_id id;
    // A fixed array, so a name must fit in CLAP_NAME_SIZE bytes including its terminating zero.
    char name[CLAP_NAME_SIZE];

    uint32_t input_port_count;
    uint32_t output_port_count;

    bool has_main_input;
    uint32_t main_input_channel_count;
    // A pointer, not an array: only the address is stored in the struct, and the text it points at
    // is not copied into it.
    const char* main_input_port_type;

    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

// get fills the caller's struct for an index below the value count returns; select takes the id
// field of one such config.
typedef struct clap_plugin_audio_ports_config
{
    // [main-thread]
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    // [main-thread]
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin,
                          uint32_t index,
                          clap_audio_ports_config_t* config);
    // Only while deactivated. [main-thread & !active]
    bool (CLAP_ABI* select) (const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

// The plug-in calls rescan when its list of configs has changed.
typedef struct clap_host_audio_ports_config
{
    // [main-thread]
    void (CLAP_ABI* rescan) (const clap_host_t* host);
} clap_host_audio_ports_config_t;

// ---- posix-fd-support -------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// Single bits, so they combine with OR: READ | WRITE is 3, and a value of 4 asks only for errors.
enum
{
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};
// Unsigned 32 bits so any combination of the bits above fits in the flags argument.
typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support
{
    // [main-thread]
    void (CLAP_ABI* on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

// The plug-in registers a descriptor with the flags it wants watched, and the host then calls the
// plug-in's on_fd with the flags that fired.
typedef struct clap_host_posix_fd_support
{
    // [main-thread]
    bool (CLAP_ABI* register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    // [main-thread]
    bool (CLAP_ABI* modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    // [main-thread]
    bool (CLAP_ABI* unregister_fd) (const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

// ---- log --------------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_LOG[] = "clap.log";

// Severity values passed to log; ordered so a higher number is a more serious message up to FATAL,
// with the two misbehaving kinds after it.
enum
{
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};
typedef int32_t clap_log_severity;

typedef struct clap_host_log
{
    // [thread-safe]
    void (CLAP_ABI* log) (const clap_host_t* host, clap_log_severity severity, const char* msg);
} clap_host_log_t;
// ---- preset-load ------------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// Both this string and the one above name the same table, so an extension lookup answers either
// with presetLoadExtension.
static CLAP_CONSTEXPR const char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// The wrapper's table sends from_location to loadPresetFromLocation, which fails for any kind but
// FILE or a null location and ignores load_key.
typedef struct clap_plugin_preset_load
{
    // Loads a preset from a location the preset discovery provider declared;
    // load_key is null for one preset per file. [main-thread]
    bool (CLAP_ABI* from_location) (const clap_plugin_t* plugin,
                                    uint32_t location_kind,
                                    const char* location,
                                    const char* load_key);
} clap_plugin_preset_load_t;

// The wrapper calls on_error only when hostPresetLoad is set, with EILSEQ, EISDIR, ENOENT, the
// errno from access, or 0; it calls loaded with a null load_key after the preset bar loaded a
// file.
typedef struct clap_host_preset_load
{
    // Called when from_location failed; os_error is 0 when no OS error applies. [main-thread]
    void (CLAP_ABI* on_error) (const clap_host_t* host,
                               uint32_t location_kind,
                               const char* location,
                               const char* load_key,
                               int32_t os_error,
                               const char* msg);
    // [main-thread]
    void (CLAP_ABI* loaded) (const clap_host_t* host,
                             uint32_t location_kind,
                             const char* location,
                             const char* load_key);
} clap_host_preset_load_t;

// ---- remote-controls --------------------------------------------------------
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
static CLAP_CONSTEXPR const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";

enum
{
    // Sizes param_ids below and the wrapper's controllerPage array, which lists exactly eight
    // parameters; changing it changes the page's layout.
    CLAP_REMOTE_CONTROLS_COUNT = 8
};

// The wrapper zeroes the whole page and copies at most CLAP_NAME_SIZE - 1 bytes into each name, so
// the last byte of each stays zero.
typedef struct clap_remote_controls_page
{
    char section_name[CLAP_NAME_SIZE];
    clap_id page_id;
    char page_name[CLAP_NAME_SIZE];
    clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
    bool is_for_preset;
} clap_remote_controls_page_t;

// The wrapper's count returns 1 and its get accepts only page index 0, refusing a null page.
typedef struct clap_plugin_remote_controls
{
    // [main-thread]
    uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
    // [main-thread]
    bool (CLAP_ABI* get) (const clap_plugin_t* plugin,
                          uint32_t page_index,
                          clap_remote_controls_page_t* page);
} clap_plugin_remote_controls_t;

// The plug-in calls changed when its pages differ and suggest_page to propose one by its page_id.
typedef struct clap_host_remote_controls
{
    // [main-thread]
    void (CLAP_ABI* changed) (const clap_host_t* host);
    // [main-thread]
    void (CLAP_ABI* suggest_page) (const clap_host_t* host, clap_id page_id);
} clap_host_remote_controls_t;

// ---- preset discovery factory -----------------------------------------------
static const CLAP_CONSTEXPR char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
static const CLAP_CONSTEXPR char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

typedef uint64_t clap_timestamp_t;
// A zero timestamp means unknown, so zero cannot stand for a real time.
static const CLAP_CONSTEXPR clap_timestamp_t CLAP_TIMESTAMP_UNKNOWN = 0;

// Names a plug-in across plug-in formats: abi picks the format and id is the plug-in's id within
// it.
typedef struct clap_universal_plugin_id
{
    const char* abi; // "clap" for a CLAP plug-in id
    const char* id;
} clap_universal_plugin_id_t;

// A FILE location carries a path; a PLUGIN location carries no path, and its presets live inside
// the plug-in.
enum clap_preset_discovery_location_kind
{
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

// Single bits that combine: factory content marked favourite is 1 | 8 = 9.
enum clap_preset_discovery_flags
{
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

// Not thread-safe; used only inside the get_metadata call it was given to.
typedef struct clap_preset_discovery_metadata_receiver
{
    // Opaque pointer for whoever built the receiver; the functions below get the receiver itself
    // and can reach their own data through it.
    void* receiver_data;
    void (CLAP_ABI* on_error) (const struct clap_preset_discovery_metadata_receiver* receiver,
                               int32_t os_error,
                               const char* error_message);
    // False: stop calling this receiver.
    bool (CLAP_ABI* begin_preset) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                   const char* name,
                                   const char* load_key);
    // May be called more than once for one preset, once per plug-in the preset is for.
    void (CLAP_ABI* add_plugin_id) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                    const clap_universal_plugin_id_t* plugin_id);
    void (CLAP_ABI* set_soundpack_id) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                       const char* soundpack_id);
    void (CLAP_ABI* set_flags) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                uint32_t flags);
    void (CLAP_ABI* add_creator) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                  const char* creator);
    void (CLAP_ABI* set_description) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                      const char* description);
    // Either time may be CLAP_TIMESTAMP_UNKNOWN when it is not known.
    void (CLAP_ABI* set_timestamps) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                     clap_timestamp_t creation_time,
                                     clap_timestamp_t modification_time);
    void (CLAP_ABI* add_feature) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                  const char* feature);
    void (CLAP_ABI* add_extra_info) (const struct clap_preset_discovery_metadata_receiver* receiver,
                                     const char* key,
                                     const char* value);
} clap_preset_discovery_metadata_receiver_t;

// One kind of preset file the provider declares to the indexer from inside init.
typedef struct clap_preset_discovery_filetype
{
    const char* name;
    const char* description; // optional
    const char* file_extension; // without the '.'
} clap_preset_discovery_filetype_t;

// Where presets live; flags tell the indexer whether they are factory, user, demo or favourite
// content.
typedef struct clap_preset_discovery_location
{
    uint32_t flags; // clap_preset_discovery_flags
    const char* name;
    uint32_t kind; // clap_preset_discovery_location_kind
    const char* location; // a file or folder for FILE, null for PLUGIN
} clap_preset_discovery_location_t;

// A named collection of presets, referred to from the metadata receiver's set_soundpack_id by its
// id.
typedef struct clap_preset_discovery_soundpack
{
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description; // optional
    const char* homepage_url; // optional
    const char* vendor; // optional
    const char* image_path; // optional
    clap_timestamp_t release_timestamp;
} clap_preset_discovery_soundpack_t;

// clap_version lets the host check the provider was built against a compatible ABI before creating
// it.
typedef struct clap_preset_discovery_provider_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor; // optional
} clap_preset_discovery_provider_descriptor_t;

// Not thread-safe.
typedef struct clap_preset_discovery_provider
{
    const clap_preset_discovery_provider_descriptor_t* desc;
    // Opaque pointer for the provider's own state, read back by its functions through the provider
    // argument.
    void* provider_data;
    // Declares the file types, locations and sound packs through the indexer.
    bool (CLAP_ABI* init) (const struct clap_preset_discovery_provider* provider);
    // Ends the provider; nothing from it may be used afterwards.
    void (CLAP_ABI* destroy) (const struct clap_preset_discovery_provider* provider);
    // Reports the presets in one declared location through the receiver, which is used only during
    // this call.
    bool (CLAP_ABI* get_metadata) (const struct clap_preset_discovery_provider* provider,
                                   uint32_t location_kind,
                                   const char* location,
                                   const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void*(CLAP_ABI* get_extension) (const struct clap_preset_discovery_provider* provider,
                                          const char* extension_id);
} clap_preset_discovery_provider_t;

// Not thread-safe; the provider may call it only from inside its init.
typedef struct clap_preset_discovery_indexer
{
    // Filled by the host; the provider reaches it only from inside its init, as the comment above
    // says.
    clap_version_t clap_version;
    const char* name;
    const char* vendor; // optional
    const char* url; // optional
    const char* version; // optional
    void* indexer_data;
    bool (CLAP_ABI* declare_filetype) (const struct clap_preset_discovery_indexer* indexer,
                                       const clap_preset_discovery_filetype_t* filetype);
    bool (CLAP_ABI* declare_location) (const struct clap_preset_discovery_indexer* indexer,
                                       const clap_preset_discovery_location_t* location);
    bool (CLAP_ABI* declare_soundpack) (const struct clap_preset_discovery_indexer* indexer,
                                        const clap_preset_discovery_soundpack_t* soundpack);
    const void*(CLAP_ABI* get_extension) (const struct clap_preset_discovery_indexer* indexer,
                                          const char* extension_id);
} clap_preset_discovery_indexer_t;

// Every function here is [thread-safe].
typedef struct clap_preset_discovery_factory
{
    // The three functions let a host list providers by index, read each descriptor, then create
    // one by its id with an indexer.
    uint32_t (CLAP_ABI* count) (const struct clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t*(CLAP_ABI* get_descriptor) (
        const struct clap_preset_discovery_factory* factory, uint32_t index);
    // The provider may not call the indexer before its init.
    const clap_preset_discovery_provider_t*(CLAP_ABI* create) (
        const struct clap_preset_discovery_factory* factory,
        const clap_preset_discovery_indexer_t* indexer,
        const char* provider_id);
} clap_preset_discovery_factory_t;

#ifdef __cplusplus
}
#endif
