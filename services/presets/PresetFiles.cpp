#include "services/presets/PresetFiles.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetTarget.h"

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

bool loadPresetInto (PresetTarget& target, const juce::File& file)
{
    const auto element = readPresetDocument (file);
    if (element == nullptr)
        return false;
    target.applyPresetDocument (*element);
    return true;
}

bool loadPresetFromElsewhere (PresetTarget& target, const juce::File& file)
{
    if (! loadPresetInto (target, file))
        return false;
    target.currentPresetIndex = -1.0f; // the bar's "unlisted" until it finds the entry
    target.presetLoadedElsewhere = file;
    ++target.presetLoadsElsewhere;
    return true;
}

bool writePresetFile (PresetTarget& target, const juce::File& file, juce::String* whyNot)
{
    juce::XmlElement element (presetRootTag);
    target.writePresetDocument (element);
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
