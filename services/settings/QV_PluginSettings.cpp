/*
 * Persists the settings store: it derives a folder layout from a shared root, reads a size-limited
 * XML document from the default settings folder into the public members, and writes them back.
 * load must run before the members are used. It resets to defaults, hands the file's bytes to
 * readDocument, and calls save when the file is missing or older than the current version. A
 * document with the older root tag is deleted and replaced on a second round. A process-wide
 * override of the root, guarded by a mutex, takes precedence over the platform folder.
 */
#include "services/settings/QV_PluginSettings.h"

#include "services/documents/Diagnostics.h"
#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/documents/NumberText.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

const char* const QV_PluginSettings::productName = "Subkarn";
const char* const QV_PluginSettings::makerFolder = "Quorvia";

namespace
{
// Packs four characters big-endian into one 32-bit code, with the first character as the top byte;
// casting through unsigned char keeps bytes above 127 from sign-extending.
constexpr juce::uint32 fourCharCode (const char (&code)[5])
{
    return (static_cast<juce::uint32> (static_cast<unsigned char> (code[0])) << 24)
           | (static_cast<juce::uint32> (static_cast<unsigned char> (code[1])) << 16)
           | (static_cast<juce::uint32> (static_cast<unsigned char> (code[2])) << 8)
           | static_cast<juce::uint32> (static_cast<unsigned char> (code[3]));
}

constexpr juce::uint32 pluginCode = fourCharCode ("Skrn");
// Both root tags embed this code as decimal text, so the assertion pins that text at compile time;
// other characters would change every tag and make existing documents read as foreign.
static_assert (pluginCode == 1399550574u, "the document tag carries the plug-in code in decimal");

constexpr const char* customSettingsTag = "CUSTOM_SETTINGS";

// Guards the override, which sharedFolder may read on one thread while setSharedFolderOverride
// writes it on another.
std::mutex overrideLock;
// A function-local static, so the File is constructed on first use rather than during static
// initialisation.
juce::File& sharedFolderOverride()
{
    static juce::File folder;
    return folder;
}

// When the stored path yields an invalid File, nothing is created.
void createFolderIfMissing (const juce::String& path)
{
    const auto folder = quorvia::fileFromStoredPath (path);
    if (folder != juce::File() && ! folder.isDirectory())
        folder.createDirectory(); // outcome ignored: a missing folder only means nothing is saved there
}
} // namespace

juce::String QV_PluginSettings::currentRootTag() { return "QRVPLG_" + olderRootTag(); }
juce::String QV_PluginSettings::olderRootTag() { return juce::String (pluginCode) + "_Plugin_Settings"; }

// The fallback root is fetched once here, so a later override does not move a store that already
// exists.
QV_PluginSettings::QV_PluginSettings (const juce::String& fileName, const juce::File& sharedFolderToUse)
    : settingsFileName (fileName),
      root (sharedFolderToUse != juce::File() ? sharedFolderToUse : sharedFolder())
{
}

juce::File QV_PluginSettings::sharedFolder()
{
    {
        // The inner scope releases the lock before platformSharedFolder runs, so its logging never
        // happens under the mutex.
        const std::lock_guard<std::mutex> guard (overrideLock);
        if (sharedFolderOverride() != juce::File())
            return sharedFolderOverride();
    }
    return platformSharedFolder();
}

juce::File QV_PluginSettings::platformSharedFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // Read as bytes first: a folder name that is not UTF-8 must not reach
    // JUCE's String.
    if (const char* dataHome = std::getenv ("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/')
    {
        // An empty or relative XDG_DATA_HOME is skipped silently; only an absolute value that is
        // not UTF-8 is logged, once, before falling back.
        if (quorvia::isUtf8 (dataHome, std::strlen (dataHome)))
            return juce::File (juce::String::fromUTF8 (dataHome));
        quorvia::logProblemOnce ("XDG_DATA_HOME", "Subkarn ignores XDG_DATA_HOME (\"" + juce::String (quorvia::printableBytes (dataHome))
                                                      + "\"): it is not UTF-8 text. Its folders are in ~/.local/share instead.");
    }
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
#else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
}

void QV_PluginSettings::setSharedFolderOverride (const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard (overrideLock);
    sharedFolderOverride() = folder;
}

void QV_PluginSettings::resetToDefaults()
{
    // Every folder path ends with "/"; for example, a root of /home/a/.local/share gives presets
    // at /home/a/.local/share/Quorvia/Presets/Subkarn/.
    const auto shared = root.getFullPathName() + "/" + makerFolder;
    const juce::String product (productName);

    defaultSettingsPath = shared + "/Settings/";
    presetsRootPath = shared + "/Presets/";
    defaultPresetsPath = shared + "/Presets/" + product + "/";
    defaultSamplesPath = shared + "/Samples/" + product + "/";
    defaultIrFilesPath = shared + "/IRs/" + product + "/";
    defaultMidiMapsPath = shared + "/MIDI/" + product + "/";

    settingsPath = defaultSettingsPath;
    presetsPath = defaultPresetsPath;
    samplesPath = defaultSamplesPath;
    irFilesPath = defaultIrFilesPath;
    midiMapsPath = defaultMidiMapsPath;

    settingsVersion = currentSettingsVersion;
}

void QV_PluginSettings::load()
{
    // At most two rounds: a document with the older tag is deleted and the
    // second round then writes a fresh one.
    for (int round = 0; round < 2; ++round)
    {
        // Reset on each round so the second round, after the older document is deleted, starts
        // again from pure defaults.
        resetToDefaults();
        createFolderIfMissing (settingsPath);
        createFolderIfMissing (midiMapsPath);

        // Always read from the default folder, never from settingsPath; this is why save keeps a
        // copy there.
        const auto document = quorvia::childOfStoredFolder (defaultSettingsPath, settingsFileName);
        if (! document.exists())
        {
            save();
            break;
        }

        const auto bytes = quorvia::readSmallFile (document, maxDocumentBytes);
        // A file that cannot be read counts as ignored: the defaults stand, and the file is
        // neither rewritten nor removed.
        const auto outcome = bytes.has_value() ? readDocument (bytes->getData(), bytes->getSize())
                                               : DocumentOutcome::ignored;

        if (outcome == DocumentOutcome::olderTag)
        {
            if (document.deleteFile())
                continue;
            break; // it stays, and the defaults are used
        }

        // Only a document that was really read and is older gets rewritten; foreign tags and
        // products are never overwritten.
        if (outcome == DocumentOutcome::read && settingsVersion < currentSettingsVersion)
            save();
        break;
    }

    // Joined as files: a stored presets path without its trailing separator
    // still finds the folder inside it.
    const auto userFolder = quorvia::childOfStoredFolder (presetsPath, "User");
    // getFullPathName has no trailing separator, so one is added; without a User subfolder, user
    // presets go straight into presetsPath.
    userPresetsPath = userFolder.isDirectory() ? userFolder.getFullPathName() + "/" : presetsPath;
}

QV_PluginSettings::DocumentOutcome QV_PluginSettings::readDocument (const void* data, size_t size)
{
    // A null result covers every parse failure and maps to ignored.
    const auto element = quorvia::parseBoundedXml (data, size, { maxDocumentBytes, 16 });
    if (element == nullptr)
        return DocumentOutcome::ignored;

    const auto& tag = element->getTagName();
    // Whole-tag comparisons, ignoring case, so neither tag matches the other despite the shared
    // suffix.
    if (tag.equalsIgnoreCase (olderRootTag()))
        return DocumentOutcome::olderTag;
    if (! tag.equalsIgnoreCase (currentRootTag()))
        return DocumentOutcome::foreignTag;
    if (element->getStringAttribute ("pluginName") != productName)
        return DocumentOutcome::foreignProduct;

    settingsVersion = quorvia::readDecimalInt (element->getStringAttribute ("settingsVersion"));
    presetsPath = element->getStringAttribute ("presetsPath", defaultPresetsPath);
    samplesPath = element->getStringAttribute ("samplesPath", defaultSamplesPath);
    settingsPath = element->getStringAttribute ("settingsPath", defaultSettingsPath);
    irFilesPath = element->getStringAttribute ("irFilesPath", defaultIrFilesPath);
    midiMapsPath = element->getStringAttribute ("midiMapsPath", defaultMidiMapsPath);
    newsfeedDisabled = element->getBoolAttribute ("newsfeedDisabled", false);
    usingLegacyParameters = element->getBoolAttribute ("usingLegacyParameters", false);
    guiSizeSaved = element->getBoolAttribute ("guiSizeSaved", false);
    // Missing size attributes fall back to 960 by 540, the same as the member initialisers.
    savedWidth = element->hasAttribute ("savedWidth") ? quorvia::readDecimalInt (element->getStringAttribute ("savedWidth")) : 960;
    savedHeight = element->hasAttribute ("savedHeight") ? quorvia::readDecimalInt (element->getStringAttribute ("savedHeight")) : 540;

    // Only a present child replaces the list; without one, customSettings keep whatever they held.
    if (const auto* custom = element->getChildByName (customSettingsTag))
    {
        customSettings.clear();
        for (int i = 0; i < custom->getNumAttributes(); ++i)
        {
            // "nan" or "1e999" would be written back as text no reader
            // takes (and JUCE's writer converts them to int on the way):
            // they read as 0, as text without a number always did.
            const auto value = quorvia::readFiniteNumber (custom->getAttributeValue (i)).value_or (0.0);
            customSettings.add ({ custom->getAttributeName (i), value, i });
        }
    }

    return DocumentOutcome::read;
}

std::unique_ptr<juce::XmlElement> QV_PluginSettings::createDocument() const
{
    auto element = std::make_unique<juce::XmlElement> (currentRootTag());
    element->setAttribute ("pluginName", productName);
    // Written as a literal that must track currentSettingsVersion; if it lagged, every load would
    // see an older version and save again.
    element->setAttribute ("settingsVersion", "3");
    element->setAttribute ("presetsPath", presetsPath);
    element->setAttribute ("samplesPath", samplesPath);
    element->setAttribute ("settingsPath", settingsPath);
    element->setAttribute ("irFilesPath", irFilesPath);
    element->setAttribute ("midiMapsPath", midiMapsPath);
    element->setAttribute ("newsfeedDisabled", newsfeedDisabled ? "1" : "0");
    element->setAttribute ("usingLegacyParameters", usingLegacyParameters ? "1" : "0");
    element->setAttribute ("guiSizeSaved", guiSizeSaved ? "1" : "0");
    element->setAttribute ("savedWidth", savedWidth);
    element->setAttribute ("savedHeight", savedHeight);

    if (! customSettings.isEmpty())
    {
        auto* custom = element->createNewChildElement (customSettingsTag);
        for (const auto& setting : customSettings)
            if (juce::XmlElement::isValidXmlName (setting.name))
                custom->setAttribute (setting.name, setting.value);
    }
    return element;
}

bool QV_PluginSettings::save() const
{
    const auto document = createDocument();

    // The folder in force gets the document as the user asked; the default
    // folder keeps a current copy too, because that copy is the one the next
    // start reads. Without it, moving the settings folder would silently
    // lose every change made after the move.
    const auto inForce = quorvia::childOfStoredFolder (settingsPath, settingsFileName);
    const auto readAtStart = quorvia::childOfStoredFolder (defaultSettingsPath, settingsFileName);

    // The copy the next start reads is written first. Putting written after && keeps the second
    // write from being skipped when the first fails, and either failure makes the result false.
    bool written = quorvia::writeDocumentReplacing (*document, readAtStart);
    // An invalid inForce or one equal to readAtStart means the single write already covers it.
    if (inForce != juce::File() && inForce != readAtStart)
        written = quorvia::writeDocumentReplacing (*document, inForce) && written;
    return written;
}
