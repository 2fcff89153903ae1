#include "services/presets/PresetFiles.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetTarget.h"

#include <filesystem>
#include <system_error>

namespace quorvia
{
namespace
{
constexpr DocumentLimits presetLimits { maxPresetFileBytes, 16 };
}

std::unique_ptr<juce::XmlElement> parsePresetDocument (const void* data, size_t size)
{
    auto element = parseBoundedXml (data, size, presetLimits);
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (presetRootTag))
        return {};
    return element;
}

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    const auto bytes = readSmallFile (file, maxPresetFileBytes);
    if (! bytes.has_value())
        return {};
    return parsePresetDocument (bytes->getData(), bytes->getSize());
}

namespace
{
// Why a preset file gave no document, told after the fact: the successful
// read never pays for these questions.
juce::String whyNotAPreset (const juce::File& file)
{
    if (! file.exists())
        return "the file does not exist";
    if (file.isDirectory())
        return "it is a folder, not a preset file";
    if (! isRegularFile (file))
        return "it is not an ordinary file";
    const auto size = file.getSize();
    if (size == 0)
        return "the file is empty";
    if (size > static_cast<juce::int64> (maxPresetFileBytes))
        return "the file is larger than any preset (" + juce::File::descriptionOfSizeInBytes (size) + ")";
    if (! file.hasReadAccess())
        return "the file cannot be read (no permission)";
    return "it is damaged or not a Subkarn preset";
}
} // namespace

PresetFileReading readPresetFile (const juce::File& file)
{
    PresetFileReading reading;
    if (file == juce::File())
    {
        reading.whyNot = "no file was given";
        return reading;
    }
    reading.document = readPresetDocument (file);
    if (reading.document == nullptr)
        reading.whyNot = whyNotAPreset (file);
    return reading;
}

bool writePresetFile (PresetTarget& target, const juce::File& file, juce::String* whyNot)
{
    juce::XmlElement element (presetRootTag);
    target.writePresetDocument (element);
    // A preset's name is its file's: a copy renamed on disk shows under its
    // new name wherever it is listed. Read from the path's bytes, so a
    // folder whose name is not UTF-8 cannot make it another part's.
    element.setAttribute ("presetName", readableFileNameWithoutExtension (file));
    return writeDocumentReplacing (element, file, whyNot);
}

bool isPresetFileName (const juce::File& file)
{
    return file.hasFileExtension (presetExtension);
}

int PresetPathOrder::compareElements (const juce::File& a, const juce::File& b)
{
    // JUCE's NaturalFileComparator compares case-sensitively wherever file
    // names are, which would put "B" before "a" on Linux.
    return a.getFullPathName().compareNatural (b.getFullPathName(), false);
}

namespace
{
// Depth first in the menu's order; a folder met again through a link is
// not entered twice, and the walk stops at a depth no real tree has.
juce::File findPresetNamedIn (const juce::File& folder, const juce::String& name, juce::StringArray& visited, int depth)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    const auto key = juce::String (error ? folder.getFullPathName().toStdString() : real.string());
    if (depth > 32 || visited.contains (key))
        return {};
    visited.add (key);

    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false);
    PresetPathOrder order;
    children.sort (order);
    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            if (auto found = findPresetNamedIn (child, name, visited, depth + 1); found != juce::File())
                return found;
        }
        else if (isPresetFileName (child) && child.getFileNameWithoutExtension() == name)
            return child;
    }
    return {};
}
} // namespace

juce::File findPresetNamed (const juce::File& presetsFolder, const juce::String& name)
{
    if (name.isEmpty() || ! presetsFolder.isDirectory())
        return {};
    juce::StringArray visited;
    return findPresetNamedIn (presetsFolder, name, visited, 0);
}

juce::File findInitialPreset (const juce::File& presetsFolder)
{
    if (! presetsFolder.isDirectory())
        return {};

    // Listed as the menu lists them: a folder whose name is not UTF-8 is
    // left out rather than handed to JUCE.
    juce::Array<juce::File> folders;
    for (const auto& entry : visibleFolderEntries (presetsFolder))
        if (entry.isFolder)
            folders.add (entry.file);
    PresetPathOrder order;
    folders.sort (order);

    for (const auto& folder : folders)
        for (const auto& entry : visibleFolderEntries (folder))
            if (! entry.isFolder && isPresetFileName (entry.file)
                && entry.file.getFileNameWithoutExtension() == initialPresetName && isRegularFile (entry.file))
                return entry.file;
    return {};
}

} // namespace quorvia
