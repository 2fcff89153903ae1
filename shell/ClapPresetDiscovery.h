#pragma once

// The preset discovery factory: one provider that lets a host's own preset
// browser index the preset library. Hosts crawl in scanner processes, so
// nothing here builds an instance, touches JUCE's GUI, starts a thread or
// writes a file; it only reads the settings document and preset files.

#include "shell/ClapHeaders.h"

namespace subkarn::clap
{
extern const clap_preset_discovery_factory_t presetDiscoveryFactory;
extern const clap_preset_discovery_provider_descriptor_t presetProviderDescriptor;
} // namespace subkarn::clap
