// Preset files come from anywhere (downloads, other users, a synced folder)
// and host state comes from project files, so both readers must survive any
// bytes. The first byte chooses the path: a preset file through the library's
// screened reader, or host state data through setStateInformation.
// SUBKARN_FUZZ_PRESET_FILES_ONLY=1 in the environment leaves out the host
// path (to look at the preset path alone while the other has a known find).

#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetFiles.h"
#include "services/settings/QV_PluginSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
SubkarnAudioProcessor* processor = nullptr;
bool presetFilesOnly = false;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // JUCE stays initialised for the whole run and is never shut down: at
    // exit, JUCE's own statics would already be gone when its shutdown runs.
    // The processor's settings go to a scratch folder, never to the user's.
    static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("subkarn-preset-fuzz", {}, false);
    scratch.createDirectory();
    QV_PluginSettings::setSharedFolderOverride (scratch);
    processor = new SubkarnAudioProcessor();
    presetFilesOnly = juce::SystemStats::getEnvironmentVariable ("SUBKARN_FUZZ_PRESET_FILES_ONLY", {}) == "1";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const bool hostState = (data[0] & 1) != 0;
    ++data;
    --size;

    if (hostState && ! presetFilesOnly)
    {
        // Wrapped as a host hands it over: magic, length, text, zero.
        juce::MemoryBlock block ("VC2!", 4);
        const auto length = static_cast<std::uint32_t> (size);
        const std::uint8_t lengthBytes[4] = { static_cast<std::uint8_t> (length), static_cast<std::uint8_t> (length >> 8),
                                              static_cast<std::uint8_t> (length >> 16), static_cast<std::uint8_t> (length >> 24) };
        block.append (lengthBytes, 4);
        block.append (data, size);
        block.append ("", 1);
        processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
    else if (const auto element = quorvia::parsePresetDocument (data, size))
    {
        processor->applyStateDocument (*element);
    }

    // Whatever a document says, every value stays inside its range.
    for (int i = 0; i < subkarn::numParameters; ++i)
    {
        const auto value = processor->parameter (i).getValue();
        if (! (value >= 0.0f && value <= 1.0f))
            __builtin_trap();
    }

    // Whatever was applied must write out again.
    juce::XmlElement out (quorvia::presetRootTag);
    processor->writeStateDocument (out);
    if (! out.getTagName().equalsIgnoreCase (quorvia::presetRootTag))
        __builtin_trap();
    return 0;
}
