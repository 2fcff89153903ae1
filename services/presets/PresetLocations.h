#pragma once

// Where the preset library lives, for readers that are no instance: a
// host's preset indexer crawls in a scanner process, where nothing may be
// written, started or shown.

#include <juce_core/juce_core.h>

namespace quorvia
{

/** The folder under the presets folder that holds the presets shipped with
    the plug-in. */
constexpr const char* factoryFolderName = "Factory";

/** The presets folder an instance would list (the settings document's
    presets path, or its default), read without creating, writing or
    deleting anything. An invalid File when none can be told. */
juce::File presetLibraryRoot();

/** What a folder is in the library rooted at `root`: its path relative to
    the root with '/' between names ("Factory/Bass"; empty for the root
    itself and for folders outside it), and whether the presets in it are
    the ones shipped with the plug-in (under the root's factory folder). */
struct PresetPlace
{
    juce::String collection;
    bool isFactory = false;
};
PresetPlace presetFolderPlace (const juce::File& root, const juce::File& folder);

} // namespace quorvia
