/*
 * Loads, reloads, edits and saves all pass through setLoadedPreset, which bumps the revision only
 * when the record really changes. A load first reads the file, and only if it parses does it apply
 * the document and record the preset. Only loads made by the plug-in itself are reported to the
 * listener.
 */
#include "services/presets/PresetTarget.h"

#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"

namespace quorvia
{

juce::String PresetTarget::loadPreset (const juce::File& file, LoadedBy by)
{
    auto reading = readPresetFile (file);
    // Returning before applying leaves the sound, the name and the revision untouched.
    if (reading.document == nullptr)
        return reading.whyNot;

    applyPresetDocument (*reading.document);
    setLoadedPreset ({ file, readableFileNameWithoutExtension (file), false });
    if (by == LoadedBy::plugIn && loadListener != nullptr)
        loadListener->presetLoadedByPlugIn (file);
    return {};
}

juce::String PresetTarget::reloadPreset()
{
    if (loaded.file == juce::File())
        return "no preset file was loaded";
    if (! loaded.file.exists())
        return "the preset file is gone";
    return loadPreset (loaded.file);
}

void PresetTarget::soundEdited()
{
    // An already-modified preset is left alone, so repeated edits do not keep bumping the
    // revision.
    if (loaded.modified)
        return;
    auto edited = loaded;
    edited.modified = true;
    setLoadedPreset (edited);
}

void PresetTarget::presetSaved (const juce::File& file)
{
    setLoadedPreset ({ file, readableFileNameWithoutExtension (file), false });
}

void PresetTarget::setLoadedPreset (const LoadedPreset& preset)
{
    // An identical record, such as a saved file that was already loaded and unmodified, leaves the
    // revision as it was, so the window does not refresh.
    if (preset == loaded)
        return;
    loaded = preset;
    ++revision;
}

} // namespace quorvia
