#include "services/presets/SystemFactoryPresets.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/Sha256.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetLocations.h"
#include "services/settings/QV_PluginSettings.h"

#include <optional>
#include <vector>

namespace quorvia
{
namespace
{
// Below each system data folder; the package's own name, as Debian wants it.
constexpr const char* systemPresetsSubfolder = "subkarn/presets";

// A few hundred presets' lines; a larger file is not our manifest.
constexpr size_t maxManifestBytes = 256 * 1024;

struct Record
{
    juce::String hash;
    juce::String name;
};

bool isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\\t\r\n");
}

bool isHash (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdef");
}

// The lines the install script writes ("hash<TAB>name"); anything else in
// the file is skipped, and of two lines for one name the first counts, as
// it does for the script.
std::vector<Record> readManifest (const juce::File& file)
{
    std::vector<Record> records;
    const auto bytes = readSmallFile (file, maxManifestBytes);
    if (! bytes.has_value())
        return records;

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (static_cast<const char*> (bytes->getData()), static_cast<int> (bytes->getSize())));
    for (const auto& line : lines)
    {
        const auto tab = line.indexOfChar ('\t');
        const Record record { line.substring (0, tab), line.substring (tab + 1).trimCharactersAtEnd ("\r") };
        if (tab > 0 && isHash (record.hash) && isPlainName (record.name))
            records.push_back (record);
    }
    return records;
}

juce::String manifestText (const std::vector<Record>& records)
{
    juce::String text;
    for (const auto& record : records)
        text << record.hash << "\t" << record.name << "\n";
    return text;
}

Record* findRecord (std::vector<Record>& records, const juce::String& name)
{
    for (auto& record : records)
        if (record.name == name)
            return &record;
    return nullptr;
}

std::optional<juce::String> hashOfFile (const juce::File& file)
{
    const auto bytes = readSmallFile (file, maxPresetFileBytes);
    if (! bytes.has_value())
        return std::nullopt;
    return juce::String (sha256Hex (bytes->getData(), bytes->getSize()));
}
} // namespace

juce::File systemFactoryFolder()
{
    auto dataFolders = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
    if (dataFolders.trim().isEmpty())
        dataFolders = "/usr/local/share/:/usr/share/";

    for (const auto& folder : juce::StringArray::fromTokens (dataFolders, ":", {}))
    {
        // A relative entry would be read against whatever folder the host
        // was started in; the freedesktop rules say to ignore it.
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (systemPresetsSubfolder).getChildFile (factoryFolderName);
        if (candidate.isDirectory())
            return candidate;
    }
    return {};
}

FactoryCopyResult copyFactoryPresets (const juce::File& shippedFolder, const juce::File& userFactoryFolder)
{
    FactoryCopyResult result;
    if (shippedFolder == juce::File() || userFactoryFolder == juce::File() || ! shippedFolder.isDirectory()
        || shippedFolder == userFactoryFolder)
        return result;

    auto shipped = shippedFolder.findChildFiles (juce::File::findFiles, false, "*");
    PresetPathOrder order;
    shipped.sort (order);

    const auto manifestFile = userFactoryFolder.getChildFile (factoryManifestName);
    auto records = readManifest (manifestFile);
    const auto recordsBefore = manifestText (records);

    for (const auto& source : shipped)
    {
        const auto name = source.getFileName();
        if (! isPresetFileName (source) || source.isHidden() || ! isPlainName (name))
            continue;

        const auto content = readSmallFile (source, maxPresetFileBytes);
        if (! content.has_value())
        {
            ++result.failed;
            continue;
        }
        const juce::String hash (sha256Hex (content->getData(), content->getSize()));

        auto* record = findRecord (records, name);
        if (record != nullptr && record->hash == hash)
            continue; // this version was put there before: the file is the user's now

        const auto target = userFactoryFolder.getChildFile (name);
        const bool present = target.exists() || target.isSymbolicLink();
        bool write = false;
        if (! present)
        {
            write = record == nullptr; // a recorded preset that is gone was deleted by the user
        }
        else
        {
            const auto now = hashOfFile (target);
            if (now == hash)
            {
                // Already this version (another install put it there).
            }
            else if (record != nullptr && now == record->hash)
            {
                write = true;
            }
            else
            {
                ++result.kept;
                continue; // changed since it was put there, or the user's own file
            }
        }

        if (write)
        {
            if (! userFactoryFolder.createDirectory()
                || ! replaceFileAtomically (target, content->getData(), content->getSize()))
            {
                ++result.failed;
                continue;
            }
            ++(present ? result.updated : result.copied);
        }

        if (record != nullptr)
            record->hash = hash;
        else
            records.push_back ({ hash, name });
    }

    const auto text = manifestText (records);
    if (text != recordsBefore)
    {
        const auto utf8 = text.toStdString();
        if (! replaceFileAtomically (manifestFile, utf8.data(), utf8.size()))
            ++result.failed;
    }
    return result;
}

void copySystemFactoryPresets (const QV_PluginSettings& settings)
{
    const auto shipped = systemFactoryFolder();
    const auto presets = fileFromStoredPath (settings.presetsPath);
    if (shipped == juce::File() || presets == juce::File())
        return;
    copyFactoryPresets (shipped, presets.getChildFile (factoryFolderName));
}

} // namespace quorvia
