// Preset loading from the host's own preset browser (the files the preset
// discovery provider reported) and the one page of controls a hardware
// controller shows.

#include "processor/ParameterTable.h"
#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetTarget.h"
#include "shell/ClapDescriptor.h"
#include "shell/ClapJuceWrapper.h"
#include "shell/Guarded.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace subkarn::clap
{
namespace
{
// The pedal's reading order, left to right, top to bottom.
constexpr ParameterIndex controllerPage[CLAP_REMOTE_CONTROLS_COUNT] = {
    oct2Index,
    oct1Index,
    dryIndex,
    circuitTypeIndex,
    trackingIndex,
    inputGainIndex,
    outputGainIndex,
    mixIndex,
};
constexpr const char* controllerPageName = "Subkarn";
} // namespace

void ClapJuceWrapper::reportPresetLoadError (std::uint32_t locationKind, const char* location, const char* loadKey,
                                             std::int32_t osError, const juce::String& message) const
{
    if (hostPresetLoad != nullptr)
        hostPresetLoad->on_error (host, locationKind, location, loadKey, osError, message.toRawUTF8());
}

bool ClapJuceWrapper::loadPresetFromLocation (std::uint32_t locationKind, const char* location, const char* loadKey) noexcept
{
    // [main-thread]: the preset is applied where the preset bar applies it,
    // and the host's on_error may not be called from anywhere else either.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    const auto fail = [&] (std::int32_t osError, const juce::String& message) {
        reportPresetLoadError (locationKind, location, loadKey, osError, message);
        return false;
    };

    auto* target = dynamic_cast<quorvia::PresetTarget*> (processor.get());
    if (target == nullptr)
        return fail (0, "This plug-in has no presets to load.");
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr)
        return fail (0, "Subkarn presets are files; this location is not one.");

    // A load key is ignored: every file holds exactly one preset. A path
    // that is not UTF-8 never reaches JUCE (its File would take the wrong
    // parent); discovery leaves such files out as well.
    if (! quorvia::isUtf8 (location, std::strlen (location)))
        return fail (EILSEQ, "Subkarn cannot load the preset \"" + juce::String (quorvia::printableBytes (location))
                                 + "\": its path is not UTF-8 text. Rename the folder or the file.");
    const auto path = juce::String::fromUTF8 (location);
    const auto file = quorvia::fileFromStoredPath (path);
    if (file == juce::File())
        return fail (0, "Subkarn cannot load the preset \"" + path + "\": the path is not absolute.");
    if (file.isDirectory())
        return fail (EISDIR, "Subkarn cannot load the preset \"" + path + "\": it is a folder, not a preset file.");
    if (! file.existsAsFile())
        return fail (ENOENT, "Subkarn cannot load the preset \"" + path + "\": the file does not exist.");
    if (::access (location, R_OK) != 0)
    {
        const auto osError = errno;
        return fail (osError, "Subkarn cannot load the preset \"" + path + "\": " + juce::String (std::strerror (osError)) + ".");
    }

    juce::String whyNot;
    {
        // The host re-reads the values once the preset is in, if any changed.
        const ProcessorChangeScope scope (*this);
        whyNot = target->loadPreset (file, quorvia::PresetTarget::LoadedBy::host);
        // The preset and its values are part of the project: it has changed.
        if (whyNot.isEmpty())
            stateDirtyPending = true;
    }
    if (whyNot.isNotEmpty())
        return fail (0, "Subkarn cannot load the preset \"" + path + "\": " + whyNot + ".");

    // Values equal to the ones before need no rescan, but the project still
    // has a new preset in it.
    if (std::exchange (stateDirtyPending, false) && hostState != nullptr)
        hostState->mark_dirty (host);
    return true;
}

void ClapJuceWrapper::presetLoadedByPlugIn (const juce::File& file)
{
    // [main-thread] on both sides: the preset bar runs on the message
    // thread, which is the host's main thread.
    if (hostPresetLoad != nullptr && hostPresetLoad->loaded != nullptr)
        hostPresetLoad->loaded (host, CLAP_PRESET_DISCOVERY_LOCATION_FILE, file.getFullPathName().toRawUTF8(), nullptr);
    // The project now holds another preset, whatever its values: the host
    // hears so with the values' rescan, once for the whole batch.
    noteValuesChangedByProcessor();
}

const clap_plugin_preset_load_t ClapJuceWrapper::presetLoadExtension = {
    [] (const clap_plugin_t* p, uint32_t kind, const char* location, const char* loadKey) {
        return guarded (false, [&] { return from (p).loadPresetFromLocation (kind, location, loadKey); });
    },
};

//==============================================================================
bool ClapJuceWrapper::remoteControlsPage (std::uint32_t index, clap_remote_controls_page_t* page) noexcept
{
    if (page == nullptr || index != 0)
        return false;
    std::memset (page, 0, sizeof (*page));
    std::strncpy (page->section_name, controllerPageName, sizeof (page->section_name) - 1);
    std::strncpy (page->page_name, controllerPageName, sizeof (page->page_name) - 1);
    page->page_id = 0;
    for (size_t i = 0; i < CLAP_REMOTE_CONTROLS_COUNT; ++i)
        page->param_ids[i] = parameterIdFor (parameterTable[static_cast<size_t> (controllerPage[i])].identifier);
    page->is_for_preset = false;
    return true;
}

const clap_plugin_remote_controls_t ClapJuceWrapper::remoteControlsExtension = {
    [] (const clap_plugin_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_t*, uint32_t index, clap_remote_controls_page_t* page) {
        return remoteControlsPage (index, page);
    },
};
} // namespace subkarn::clap
