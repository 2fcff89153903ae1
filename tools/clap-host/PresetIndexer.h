#pragma once

// The host side of preset discovery, as a DAW's preset browser indexes a
// plug-in: create each provider of the factory, let it declare its file
// types, locations and collections in init, then walk every declared folder
// and ask the provider about each file with a declared extension. It also
// checks the rules of the ABI: the indexer is called only from inside init,
// a receiver only from inside the get_metadata it was given to, both on the
// indexing thread.

#include "shell/ClapHeaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace subkarn::host
{
struct DiscoveredPreset
{
    std::string file;
    std::string name;
    std::vector<std::string> pluginIds; // "abi:id"
    std::uint32_t flags = 0;
    bool flagsSet = false;
    std::string collection; // the sound pack id
};

struct DeclaredLocation
{
    std::uint32_t flags = 0;
    std::string name;
    std::uint32_t kind = 0;
    std::string location;
};

struct DeclaredCollection
{
    std::uint32_t flags = 0;
    std::string id;
    std::string name;
};

struct PresetIndex
{
    std::vector<std::string> providerIds;
    std::vector<std::string> extensions; // the declared file types
    std::vector<DeclaredLocation> locations;
    std::vector<DeclaredCollection> collections;
    std::vector<DiscoveredPreset> presets;
    std::vector<std::string> errors; // on_error reports and failed calls
    std::vector<std::string> ruleViolations;
};

// Indexes everything the factory's providers declare.
PresetIndex indexPresets (const clap_preset_discovery_factory_t& factory);

// Asks one provider about one file, as the crawl does; for files a crawl
// would not offer (another extension, say). Returns get_metadata's answer.
bool describeFile (const clap_preset_discovery_factory_t& factory, const std::string& path, PresetIndex& index);
} // namespace subkarn::host
