#pragma once

// Preset files on disk: ".qvp" text files holding the processor's state
// document without the host-only attributes.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quorvia
{
class PresetTarget;
}

namespace quorvia
{

constexpr const char* presetExtension = ".qvp";
constexpr const char* presetRootTag = "Subkarn_Preset";
constexpr const char* initialPresetName = "00 - INIT";

/** A preset is well under a kilobyte; the processor refuses anything over
    this size too. */
constexpr size_t maxPresetFileBytes = 1 << 20;

/** The preset element in these bytes, or null when they are not a preset
    document (too large, binary, not XML, nested too deeply, another root
    tag). The tag is compared without regard to case. */
std::unique_ptr<juce::XmlElement> parsePresetDocument (const void* data, size_t size);

/** Reads a preset file within the limits; null when it is not one. */
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

/** A preset file read for loading: its document, or why there is none, in
    words for the user ("the file does not exist", "it is empty", ...). */
struct PresetFileReading
{
    std::unique_ptr<juce::XmlElement> document;
    juce::String whyNot;
};
PresetFileReading readPresetFile (const juce::File& file);

/** The preset fields as a document, written to the file through a
    temporary file; its "presetName" is the file's name without extension,
    whatever the instance's preset is called. False (and why, when asked)
    when the write failed; the file is then as it was. */
bool writePresetFile (PresetTarget& target, const juce::File& file, juce::String* whyNot = nullptr);

/** The first file called "00 - INIT.qvp" in a direct sub-folder of the
    presets folder (sub-folders in the menu's order), or an invalid File.
    Files lying directly in the presets folder do not count: that is where a
    user's own copy would sit, and the factory one should win. */
juce::File findInitialPreset (const juce::File& presetsFolder);

/** The first preset file with this name (without extension) in the menu's
    order under the presets folder, or an invalid File. Only for documents
    that name a preset without saying which file it was. */
juce::File findPresetNamed (const juce::File& presetsFolder, const juce::String& name);

/** Whether the menu lists this file as a preset (extension in any case). */
bool isPresetFileName (const juce::File& file);

/** The menu's order: full paths in natural order (digit runs as numbers),
    ignoring case on every platform, folders mixed with files. */
struct PresetPathOrder
{
    static int compareElements (const juce::File& a, const juce::File& b);
};

} // namespace quorvia
