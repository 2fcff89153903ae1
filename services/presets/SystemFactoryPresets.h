#pragma once

// The factory presets of a system-wide install. A package cannot write into
// anyone's home, so it ships the presets read-only under the system's data
// folder, and each user's first instance copies them into that user's
// presets tree, where the menu, the initial preset and the host's preset
// browser find them. The folder keeps the same manifest as the per-user
// install script (tools/install.sh), so the two never overwrite a preset
// the user has changed, whichever of them ran last.

#include <juce_core/juce_core.h>

class QV_PluginSettings;

namespace quorvia
{

/** The manifest in the user's factory folder: one line per preset that was
    put there, the SHA-256 of what was put there, a tab and the file name. */
constexpr const char* factoryManifestName = ".factory-manifest";

/** Where a system-wide install keeps its factory presets: the first of
    $XDG_DATA_DIRS (/usr/local/share and /usr/share when unset) that holds
    "subkarn/presets/Factory". An invalid File when none does. */
juce::File systemFactoryFolder();

struct FactoryCopyResult
{
    int copied = 0; // new to this user
    int updated = 0; // an unchanged copy of an older version, replaced
    int kept = 0; // changed by the user, or a file of the user's by that name
    int failed = 0; // could not be read or written
};

/** Brings the user's factory folder up to date with the shipped one:
    - a preset the manifest does not know is copied, unless a file of that
      name is already there and differs (then it is the user's and stays);
    - a preset shipped in another version than the manifest records
      replaces the user's copy only while that copy still holds what was
      put there; a changed copy stays, and so does a deleted one;
    - a preset whose shipped version the manifest already records is left
      alone, edited or deleted as the user left it.
    Nothing is ever deleted. Each file and the manifest are replaced in one
    step, so two instances starting at once both leave complete files. */
FactoryCopyResult copyFactoryPresets (const juce::File& shippedFolder, const juce::File& userFactoryFolder);

/** For a new instance: the system's factory presets into the factory folder
    of the presets folder in force. Without a system-wide install nothing
    happens, and no folder is created. */
void copySystemFactoryPresets (const QV_PluginSettings& settings);

} // namespace quorvia
