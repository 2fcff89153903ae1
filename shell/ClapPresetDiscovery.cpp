#include "shell/ClapPresetDiscovery.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetLocations.h"
#include "shell/ClapDescriptor.h"
#include "shell/Guarded.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace subkarn::clap
{
namespace
{
constexpr const char* presetFileExtension = "qvp"; // presetExtension without its '.'
constexpr int maxDeclaredCollections = 1000; // a runaway tree must not stall the indexer
constexpr int maxWalkedFolders = 20000; // nor fill the memory of the indexer's process

// One provider per create(); the host owns it until destroy().
struct PresetProvider
{
    clap_preset_discovery_provider_t clap {};
    const clap_preset_discovery_indexer_t* indexer = nullptr;
    juce::File root;
    bool rootKnown = false;

    // The tree as the preset bar lists it, walked once in init: every real
    // folder (links followed) under the first path that reaches it, and
    // the collections declared for them.
    std::map<std::string, juce::String> collectionOfFolder; // identity -> collection
    std::set<juce::String> declaredCollections;

    const juce::File& libraryRoot()
    {
        if (! rootKnown)
        {
            root = quorvia::presetLibraryRoot();
            rootKnown = true;
        }
        return root;
    }

    static PresetProvider& from (const clap_preset_discovery_provider_t* p)
    {
        return *static_cast<PresetProvider*> (p->provider_data);
    }

    bool init();
    void declareCollections (const juce::File& folder);
    bool isReachedTwice (const juce::File& folder, const juce::String& collection) const;
    bool describe (std::uint32_t kind, const char* location, const clap_preset_discovery_metadata_receiver_t& receiver);
};

std::uint32_t flagsFor (bool isFactory)
{
    return isFactory ? static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT)
                     : static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
}

// The preset bar lists no hidden file or folder, so neither does the host.
bool isHiddenInLibrary (const quorvia::PresetPlace& place, const juce::File& file)
{
    return file.getFileName().startsWithChar ('.') || place.collection.startsWithChar ('.')
           || place.collection.contains ("/.");
}

bool PresetProvider::init()
{
    if (indexer == nullptr)
        return false;

    // Declarations only: the host crawls the location and asks for each
    // file through get_metadata.
    const clap_preset_discovery_filetype_t filetype { "Subkarn preset", "A Subkarn preset (.qvp)", presetFileExtension };
    if (indexer->declare_filetype != nullptr)
        indexer->declare_filetype (indexer, &filetype);

    // Hosts refuse a location that does not exist; a library that is not
    // there yet has nothing to crawl.
    const auto& folder = libraryRoot();
    if (! folder.isDirectory())
        return true;

    const std::string path = folder.getFullPathName().toStdString();
    const clap_preset_discovery_location_t location {
        flagsFor (false),
        "Subkarn presets",
        CLAP_PRESET_DISCOVERY_LOCATION_FILE,
        path.c_str(),
    };
    if (indexer->declare_location != nullptr)
        indexer->declare_location (indexer, &location);

    declareCollections (folder);
    return true;
}

// Which real folder this is, links followed; empty when it cannot be told.
std::string folderIdentity (const juce::File& folder)
{
    struct stat info = {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return std::to_string (info.st_dev) + ":" + std::to_string (info.st_ino);
}

// Each sub-folder is a collection the host can browse by: declared as a
// sound pack, the ABI's grouping of presets, under its path from the root.
// The walk is the preset bar's: hidden folders and names that are not
// UTF-8 left out, and a folder reached a second time (a link back into the
// tree, such as "Self -> .", or two links to one folder) only under the
// path that reaches it first, so the host does not list its presets twice.
void PresetProvider::declareCollections (const juce::File& folder)
{
    const auto rootIdentity = folderIdentity (folder);
    if (rootIdentity.empty())
        return;
    collectionOfFolder[rootIdentity] = {};

    // Depth first in the menu's order, as the bar walks it: each folder is
    // taken when its turn comes, its sub-folders pushed last to first.
    std::vector<juce::File> pending { folder };
    int walked = 1;
    while (! pending.empty() && walked < maxWalkedFolders)
    {
        const auto current = pending.back();
        pending.pop_back();

        quorvia::PresetPlace place;
        if (current != folder)
        {
            const auto identity = folderIdentity (current);
            place = quorvia::presetFolderPlace (root, current);
            if (identity.empty() || place.collection.isEmpty() || collectionOfFolder.count (identity) != 0)
                continue; // listed already, and all below it
            collectionOfFolder[identity] = place.collection;
            ++walked;
        }

        std::vector<juce::File> subFolders;
        for (const auto& entry : quorvia::visibleFolderEntries (current))
            if (entry.isFolder)
                subFolders.push_back (entry.file);
        std::sort (subFolders.begin(), subFolders.end(), [] (const juce::File& a, const juce::File& b) {
            return quorvia::PresetPathOrder::compareElements (a, b) < 0;
        });
        pending.insert (pending.end(), subFolders.rbegin(), subFolders.rend());

        if (current == folder)
            continue;
        if (indexer->declare_soundpack == nullptr || static_cast<int> (declaredCollections.size()) >= maxDeclaredCollections)
            continue;
        const std::string id = place.collection.toStdString();
        const clap_preset_discovery_soundpack_t pack {
            flagsFor (place.isFactory),
            id.c_str(),
            id.c_str(),
            nullptr,
            nullptr,
            place.isFactory ? descriptor.vendor : nullptr,
            nullptr,
            CLAP_TIMESTAMP_UNKNOWN,
        };
        indexer->declare_soundpack (indexer, &pack);
        declaredCollections.insert (place.collection);
    }
}

std::string realPath (const std::string& path)
{
    std::string result;
    if (char* resolved = ::realpath (path.c_str(), nullptr))
    {
        result = resolved;
        ::free (resolved);
    }
    return result;
}

// Whether the folder is one the walk in init reached first under another
// path. A folder the walk did not reach (past its cap, or made since) is
// judged by where it really is: inside the tree, under another path, it
// was reached through a link back into the tree.
bool PresetProvider::isReachedTwice (const juce::File& folder, const juce::String& collection) const
{
    if (root == juce::File() || (folder != root && ! folder.isAChildOf (root)))
        return false;

    if (const auto it = collectionOfFolder.find (folderIdentity (folder)); it != collectionOfFolder.end())
        return it->second != collection;

    const auto realRoot = realPath (root.getFullPathName().toStdString());
    const auto realFolder = realPath (folder.getFullPathName().toStdString());
    if (realRoot.empty() || realFolder.empty())
        return false;
    if (realFolder == realRoot)
        return collection.isNotEmpty();
    const auto prefix = realRoot == "/" ? realRoot : realRoot + "/";
    if (realFolder.compare (0, prefix.size(), prefix) != 0)
        return false; // a link out of the tree: its presets are only here
    return realFolder.substr (prefix.size()) != collection.toStdString();
}

bool PresetProvider::describe (std::uint32_t kind, const char* location,
                               const clap_preset_discovery_metadata_receiver_t& receiver)
{
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr || receiver.begin_preset == nullptr)
        return false;

    // A path that is not UTF-8 (a folder unpacked from an old zip archive)
    // never reaches JUCE, whose File would walk up from it forever; it is
    // left out as the preset bar leaves it out, and the crawl goes on.
    const std::string path (location);
    if (! quorvia::isUtf8 (path))
    {
        quorvia::logNameNotUtf8 (path);
        return true;
    }

    const auto file = quorvia::fileFromStoredPath (juce::String::fromUTF8 (location));
    if (file == juce::File())
        return false;

    // Anything that is not a readable preset document is no preset: it is
    // left out, as the preset bar leaves it out, and the crawl goes on. So
    // is a preset reached through a link back into the tree: the host finds
    // it, and reports it, where it really is.
    const auto folder = file.getParentDirectory();
    const auto place = quorvia::presetFolderPlace (libraryRoot(), folder);
    if (! quorvia::isPresetFileName (file) || isHiddenInLibrary (place, file) || isReachedTwice (folder, place.collection)
        || quorvia::readPresetDocument (file) == nullptr)
        return true;

    const auto name = file.getFileNameWithoutExtension();
    if (! receiver.begin_preset (&receiver, name.toRawUTF8(), nullptr))
        return true;

    const clap_universal_plugin_id_t pluginId { "clap", descriptor.id };
    if (receiver.add_plugin_id != nullptr)
        receiver.add_plugin_id (&receiver, &pluginId);
    if (receiver.set_flags != nullptr)
        receiver.set_flags (&receiver, flagsFor (place.isFactory));
    // Only a collection declared in init: past the cap, a preset belongs to
    // none rather than to one the host never heard of.
    if (declaredCollections.count (place.collection) != 0 && receiver.set_soundpack_id != nullptr)
        receiver.set_soundpack_id (&receiver, place.collection.toRawUTF8());
    return true;
}

const clap_preset_discovery_provider_t* CLAP_ABI createProvider (const clap_preset_discovery_factory_t*,
                                                                 const clap_preset_discovery_indexer_t* indexer,
                                                                 const char* providerId)
{
    if (indexer == nullptr || providerId == nullptr || std::strcmp (providerId, presetProviderDescriptor.id) != 0)
        return nullptr;

    return guarded (static_cast<const clap_preset_discovery_provider_t*> (nullptr), [&] {
        auto* provider = new PresetProvider();
        provider->indexer = indexer;
        auto& p = provider->clap;
        p.desc = &presetProviderDescriptor;
        p.provider_data = provider;
        p.init = [] (const clap_preset_discovery_provider_t* self) {
            return guarded (false, [&] { return PresetProvider::from (self).init(); });
        };
        p.destroy = [] (const clap_preset_discovery_provider_t* self) {
            guardedVoid ([&] { delete &PresetProvider::from (self); });
        };
        p.get_metadata = [] (const clap_preset_discovery_provider_t* self, uint32_t kind, const char* location,
                             const clap_preset_discovery_metadata_receiver_t* receiver) {
            return guarded (false, [&] {
                return receiver != nullptr && PresetProvider::from (self).describe (kind, location, *receiver);
            });
        };
        p.get_extension = [] (const clap_preset_discovery_provider_t*, const char*) -> const void* { return nullptr; };
        return &provider->clap;
    });
}
} // namespace

const clap_preset_discovery_provider_descriptor_t presetProviderDescriptor = {
    CLAP_VERSION_INIT,
    "com.quorvia.subkarn.presets",
    "Subkarn presets",
    "Quorvia",
};

const clap_preset_discovery_factory_t presetDiscoveryFactory = {
    [] (const clap_preset_discovery_factory_t*) -> uint32_t { return 1; },
    [] (const clap_preset_discovery_factory_t*, uint32_t index) -> const clap_preset_discovery_provider_descriptor_t* {
        return index == 0 ? &presetProviderDescriptor : nullptr;
    },
    createProvider,
};
} // namespace subkarn::clap
