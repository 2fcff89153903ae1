/*
 * Finds the presets folder without touching disk state, and places a folder within that library.
 * presetLibraryRoot replays the settings load on a scratch settings object, without writing
 * anything, and returns its presets path. presetFolderPlace turns a folder into a '/'-separated
 * path relative to the root, and flags it when it lies in the factory folder or below it.
 */
#include "services/presets/PresetLocations.h"

#include "services/documents/DocumentFiles.h"
#include "services/settings/QV_PluginSettings.h"

namespace quorvia
{

juce::File presetLibraryRoot()
{
    // What QV_PluginSettings::load() settles on, minus its writes: a missing
    // or foreign document means the default folders.
    QV_PluginSettings settings (juce::String (QV_PluginSettings::productName) + ".qvs");
    settings.resetToDefaults();
    // Starts from defaults so that a missing, oversized or unreadable document leaves the default
    // presets path in force.
    const auto document = childOfStoredFolder (settings.defaultSettingsPath, settings.settingsFileName);
    if (const auto bytes = readSmallFile (document, QV_PluginSettings::maxDocumentBytes))
        if (settings.readDocument (bytes->getData(), bytes->getSize()) != QV_PluginSettings::DocumentOutcome::read)
            settings.resetToDefaults();
    return fileFromStoredPath (settings.presetsPath);
}

PresetPlace presetFolderPlace (const juce::File& root, const juce::File& folder)
{
    PresetPlace place;
    // The root itself is not its own child, so it gets the empty collection, just like an outside
    // folder.
    if (root == juce::File() || ! folder.isAChildOf (root))
        return place;

    place.collection = folder.getRelativePathFrom (root).replaceCharacter ('\\', '/');
    // Matching "Factory" or "Factory/..." only, so a sibling such as "FactoryX" does not count as
    // factory.
    place.isFactory = place.collection == factoryFolderName
                      || place.collection.startsWith (juce::String (factoryFolderName) + "/");
    return place;
}

} // namespace quorvia
