/*
 * Drives a preset-discovery factory as a host would and records what its providers report into a
 * PresetIndex. A Session, reached by every callback through indexer_data or receiver_data, holds
 * the index plus flags that say whether init or get_metadata is running and whether a preset is
 * open. Each callback checks those flags and the calling thread, and logs a rule violation when
 * they do not hold. withProviders creates each provider, brackets its init with insideInit, hands
 * it on and destroys it; askAbout brackets one get_metadata call the same way and stamps the file
 * path on the presets it produced.
 */
#include "tools/clap-host/PresetIndexer.h"

#include <filesystem>
#include <set>
#include <functional>
#include <thread>

namespace subkarn::host
{
namespace
{
// Everything the callbacks reach, through indexer_data / receiver_data.
struct Session
{
    PresetIndex& index;
    // Captured when the Session is built, so the thread that calls indexPresets or describeFile is
    // the one every callback is expected to run on.
    std::thread::id thread = std::this_thread::get_id();
    bool insideInit = false;
    bool insideGetMetadata = false;
    bool presetOpen = false;

    // Logs up to two violations per call, one for the wrong context and one for the wrong thread;
    // the callback still does its work either way.
    void check (const char* what, bool allowed)
    {
        if (! allowed)
            index.ruleViolations.push_back (std::string (what) + " called outside the call it belongs to");
        if (std::this_thread::get_id() != thread)
            index.ruleViolations.push_back (std::string (what) + " called from another thread");
    }

    // The preset that per-preset metadata attaches to: the last one begun, but only while
    // presetOpen holds, which askAbout clears after each get_metadata, so a late call cannot reach
    // an earlier file's preset.
    DiscoveredPreset* current()
    {
        return presetOpen && ! index.presets.empty() ? &index.presets.back() : nullptr;
    }
};

// Null C strings from the plug-in become empty strings, so a field left null is recorded as empty
// instead of building a std::string from a null pointer.
std::string text (const char* s) { return s != nullptr ? s : ""; }

Session& sessionOf (const clap_preset_discovery_indexer_t* i) { return *static_cast<Session*> (i->indexer_data); }
Session& sessionOf (const clap_preset_discovery_metadata_receiver_t* r) { return *static_cast<Session*> (r->receiver_data); }

clap_preset_discovery_indexer_t makeIndexer (Session& session)
{
    // Value-initialised, so any field not set below is zero.
    clap_preset_discovery_indexer_t indexer {};
    indexer.clap_version = CLAP_VERSION;
    indexer.name = "subkarn test indexer";
    indexer.indexer_data = &session;
    indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_filetype_t* t) {
        auto& s = sessionOf (i);
        s.check ("declare_filetype", s.insideInit);
        s.index.extensions.push_back (text (t->file_extension));
        return true;
    };
    indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
        auto& s = sessionOf (i);
        s.check ("declare_location", s.insideInit);
        s.index.locations.push_back ({ l->flags, text (l->name), l->kind, text (l->location) });
        return true;
    };
    indexer.declare_soundpack = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_soundpack_t* p) {
        auto& s = sessionOf (i);
        s.check ("declare_soundpack", s.insideInit);
        s.index.collections.push_back ({ p->flags, text (p->id), text (p->name) });
        return true;
    };
    // The indexer offers no extensions: every query gets null.
    indexer.get_extension = [] (const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };
    return indexer;
}

clap_preset_discovery_metadata_receiver_t makeReceiver (Session& session)
{
    using R = const clap_preset_discovery_metadata_receiver_t*;
    clap_preset_discovery_metadata_receiver_t r {};
    r.receiver_data = &session;
    r.on_error = [] (R self, int32_t osError, const char* message) {
        auto& s = sessionOf (self);
        s.check ("on_error", s.insideGetMetadata);
        s.index.errors.push_back ("on_error " + std::to_string (osError) + ": " + text (message));
    };
    // Each begin_preset starts a new entry, so a file holding several presets yields several
    // entries; the second argument is ignored.
    r.begin_preset = [] (R self, const char* name, const char*) {
        auto& s = sessionOf (self);
        s.check ("begin_preset", s.insideGetMetadata);
        s.index.presets.push_back ({});
        s.index.presets.back().name = text (name);
        s.presetOpen = true;
        return true;
    };
    r.add_plugin_id = [] (R self, const clap_universal_plugin_id_t* id) {
        auto& s = sessionOf (self);
        // Per-preset calls are valid only after begin_preset within the same get_metadata;
        // otherwise the call is logged and its data dropped.
        s.check ("add_plugin_id", s.insideGetMetadata && s.current() != nullptr);
        if (auto* p = s.current())
            p->pluginIds.push_back (text (id->abi) + ":" + text (id->id));
    };
    r.set_soundpack_id = [] (R self, const char* id) {
        auto& s = sessionOf (self);
        s.check ("set_soundpack_id", s.insideGetMetadata && s.current() != nullptr);
        if (auto* p = s.current())
            p->collection = text (id);
    };
    r.set_flags = [] (R self, uint32_t flags) {
        auto& s = sessionOf (self);
        s.check ("set_flags", s.insideGetMetadata && s.current() != nullptr);
        if (auto* p = s.current())
        {
            p->flags = flags;
            p->flagsSet = true;
        }
    };
    // These calls are checked for context, but their data is not kept.
    r.add_creator = [] (R self, const char*) { sessionOf (self).check ("add_creator", sessionOf (self).insideGetMetadata); };
    r.set_description = [] (R self, const char*) { sessionOf (self).check ("set_description", sessionOf (self).insideGetMetadata); };
    r.set_timestamps = [] (R self, clap_timestamp_t, clap_timestamp_t) {
        sessionOf (self).check ("set_timestamps", sessionOf (self).insideGetMetadata);
    };
    r.add_feature = [] (R self, const char*) { sessionOf (self).check ("add_feature", sessionOf (self).insideGetMetadata); };
    r.add_extra_info = [] (R self, const char*, const char*) {
        sessionOf (self).check ("add_extra_info", sessionOf (self).insideGetMetadata);
    };
    return r;
}

bool askAbout (const clap_preset_discovery_provider_t& provider, Session& session, const std::string& path)
{
    const auto receiver = makeReceiver (session);
    // Presets from earlier files sit below this index, so the loop after the call labels only the
    // ones this call added; with 5 presets before and 2 begun, entries 5 and 6 get the path, even
    // when get_metadata then fails.
    const auto before = session.index.presets.size();
    session.insideGetMetadata = true;
    const bool ok = provider.get_metadata (&provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), &receiver);
    session.insideGetMetadata = false;
    // Closing the preset here keeps current() null between files, so a per-preset call outside any
    // get_metadata cannot change the last preset.
    session.presetOpen = false;
    for (auto i = before; i < session.index.presets.size(); ++i)
        session.index.presets[i].file = path;
    if (! ok)
        session.index.errors.push_back ("get_metadata failed for " + path);
    return ok;
}

// Creates and inits every provider, then hands each to `use`.
void withProviders (const clap_preset_discovery_factory_t& factory, Session& session,
                    const std::function<void (const clap_preset_discovery_provider_t&)>& use)
{
    // One indexer for all providers; it lives until the loop ends, after every destroy call.
    const auto indexer = makeIndexer (session);
    for (uint32_t i = 0, n = factory.count (&factory); i < n; ++i)
    {
        const auto* desc = factory.get_descriptor (&factory, i);
        if (desc == nullptr)
        {
            session.index.errors.push_back ("no descriptor for provider " + std::to_string (i));
            continue;
        }
        // Recorded before create, so a provider that fails to create or init still appears in
        // providerIds.
        session.index.providerIds.push_back (text (desc->id));
        const auto* provider = factory.create (&factory, &indexer, desc->id);
        if (provider == nullptr)
        {
            session.index.errors.push_back ("create failed for " + text (desc->id));
            continue;
        }
        // Declarations are accepted only while init runs; the flag is cleared before use, so a
        // declare call during get_metadata is logged.
        session.insideInit = true;
        const bool initialised = provider->init (provider);
        session.insideInit = false;
        if (initialised)
            use (*provider);
        else
            session.index.errors.push_back ("init failed for " + text (desc->id));
        // Destroyed whether init succeeded or not, after use has returned.
        provider->destroy (provider);
    }
}
} // namespace

PresetIndex indexPresets (const clap_preset_discovery_factory_t& factory)
{
    PresetIndex index;
    Session session { index };
    withProviders (factory, session, [&] (const clap_preset_discovery_provider_t& provider) {
        namespace fs = std::filesystem;
        // Iterates a copy: a declare_location during the crawl (logged as a violation) appends to
        // index.locations, which could invalidate iterators into the original.
        for (const auto& location : std::vector<DeclaredLocation> (index.locations))
        {
            // Only file-system locations are walked.
            if (location.kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE)
                continue;
            // Links are followed as a careful host follows them: into each
            // real folder once, so a link back up the tree ends the walk
            // there instead of going round until the path is too long.
            std::error_code error;
            std::set<fs::path> visited { fs::canonical (location.location, error) };
            const auto options = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
            // The loop stops at the first error from construction or increment, so a failing
            // directory ends the walk of this whole location; permission-denied folders are
            // skipped instead.
            for (fs::recursive_directory_iterator it (location.location, options, error), end; ! error && it != end; it.increment (error))
            {
                std::error_code ignored;
                // An entry whose status cannot be read counts as not a directory.
                if (it->is_directory (ignored))
                {
                    // A directory whose canonical path was already visited is listed but not
                    // descended into; a link pointing at its parent resolves to a visited path and
                    // stops there.
                    if (! visited.insert (fs::canonical (it->path(), ignored)).second)
                        it.disable_recursion_pending();
                    continue;
                }
                if (! it->is_regular_file())
                    continue;
                // extension() keeps the leading dot, hence the prepended one; matching is exact
                // and case-sensitive, so "qvp" matches "a.qvp" but not "a.QVP".
                const auto extension = it->path().extension().string();
                // A type declared twice makes the same file be asked about twice.
                for (const auto& wanted : index.extensions)
                    if (extension == "." + wanted)
                        askAbout (provider, session, it->path().string());
            }
        }
    });
    return index;
}

bool describeFile (const clap_preset_discovery_factory_t& factory, const std::string& path, PresetIndex& index)
{
    // The caller's index accumulates: earlier entries stay, and each call's init declares types
    // and locations again.
    Session session { index };
    bool ok = false;
    withProviders (factory, session, [&] (const clap_preset_discovery_provider_t& provider) {
        // With several providers, ok ends as the answer of the last provider that initialised.
        ok = askAbout (provider, session, path);
    });
    return ok;
}
} // namespace subkarn::host
