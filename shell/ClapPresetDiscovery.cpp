#include "shell/ClapPresetDiscovery.h"

#include "services/documents/DocumentFiles.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetLocations.h"
#include "shell/ClapDescriptor.h"
#include "shell/Guarded.h"

#include <cstring>
#include <string>

namespace subkarn::clap
{
namespace
{
constexpr const char* presetFileExtension = "qvp"; // presetExtension without its '.'
constexpr int maxDeclaredCollections = 1000; // a runaway tree must not stall the indexer

// One provider per create(); the host owns it until destroy().
struct PresetProvider
{
    clap_preset_discovery_provider_t clap {};
    const clap_preset_discovery_indexer_t* indexer = nullptr;
    juce::File root;
    bool rootKnown = false;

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

// Each sub-folder is a collection the host can browse by: declared as a
// sound pack, the ABI's grouping of presets, under its path from the root.
void PresetProvider::declareCollections (const juce::File& folder)
{
    if (indexer->declare_soundpack == nullptr)
        return;

    int declared = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                            juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        if (++declared > maxDeclaredCollections)
            break;
        const auto place = quorvia::presetFolderPlace (root, entry.getFile());
        if (place.collection.isEmpty())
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
    }
}

bool PresetProvider::describe (std::uint32_t kind, const char* location,
                               const clap_preset_discovery_metadata_receiver_t& receiver)
{
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr || receiver.begin_preset == nullptr)
        return false;

    const auto file = quorvia::fileFromStoredPath (juce::String::fromUTF8 (location));
    if (file == juce::File())
        return false;

    // Anything that is not a readable preset document is no preset: it is
    // left out, as the preset bar leaves it out, and the crawl goes on.
    const auto place = quorvia::presetFolderPlace (libraryRoot(), file.getParentDirectory());
    if (! quorvia::isPresetFileName (file) || isHiddenInLibrary (place, file)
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
    if (place.collection.isNotEmpty() && receiver.set_soundpack_id != nullptr)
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
