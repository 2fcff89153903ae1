// The bundle's one exported symbol and the factories behind it: plug-ins
// and preset discovery.

#include "processor/PluginFormatFlags.h"
#include "shell/ClapDescriptor.h"
#include "shell/ClapJuceWrapper.h"
#include "shell/ClapPresetDiscovery.h"

#include <cstdio>
#include <cstring>
#include <memory>

juce::AudioProcessor* createPluginFilter();

namespace
{
using subkarn::clap::descriptor;

uint32_t CLAP_ABI factoryPluginCount (const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* CLAP_ABI factoryDescriptor (const clap_plugin_factory_t*, uint32_t)
{
    return &descriptor;
}

const clap_plugin_t* CLAP_ABI factoryCreate (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    if (pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0)
    {
        // Standard error: standard output is the host's (a scanner's answer,
        // an in-process validator's report), and the host's log may not be
        // asked for before the instance's init.
        std::fprintf (stderr, "Warning: CLAP asked for plugin_id '%s' and JuceCLAPWrapper ID is '%s'\n",
                      pluginId != nullptr ? pluginId : "", descriptor.id);
        std::fflush (stderr);
        return nullptr;
    }

    if (host == nullptr)
        return nullptr;

    try
    {
        // JUCE must be up before the processor is built: it starts timers
        // and threads in its constructor.
        auto juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        using Flags = subkarn::PluginFormatFlags;
        Flags::clapVersionMajor = CLAP_VERSION_MAJOR;
        Flags::clapVersionMinor = CLAP_VERSION_MINOR;
        Flags::clapVersionRevision = CLAP_VERSION_REVISION;
        Flags::buildingClap = true;
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        Flags::buildingClap = false;

        auto* wrapper = new subkarn::clap::ClapJuceWrapper (host, std::move (juceInit), std::move (processor));
        return wrapper->clapPlugin();
    }
    catch (...)
    {
        subkarn::PluginFormatFlags::buildingClap = false;
        return nullptr;
    }
}

const clap_plugin_factory_t pluginFactory = { factoryPluginCount, factoryDescriptor, factoryCreate };

bool CLAP_ABI entryInit (const char*) { return true; }
void CLAP_ABI entryDeinit() {}

const void* CLAP_ABI entryGetFactory (const char* factoryId)
{
    if (factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
        return &pluginFactory;
    // The preset browsers of hosts from the 1.1 releases ask by the draft id.
    if (factoryId != nullptr && (std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 || std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0))
        return &subkarn::clap::presetDiscoveryFactory;
    return nullptr;
}
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT,
    entryInit,
    entryDeinit,
    entryGetFactory,
};
