#pragma once

// The settings store every instance owns: the folders that all of the
// maker's plug-ins share, a few user preferences and an open list of named
// numbers, persisted in one small XML document.

#include <juce_core/juce_core.h>

#include <cstddef>

struct CustomSetting
{
    juce::String name;
    double value = 0.0;
    int index = 0; // position among the attributes it was read from
};

class QV_PluginSettings
{
public:
    /** settingsFileName is the document's name, the product name plus
        ".qvs". sharedFolder is the root of the folder layout; an invalid
        File means the root in force for this process (sharedFolder()). */
    explicit QV_PluginSettings (const juce::String& settingsFileName, const juce::File& sharedFolder = {});

    /** Computes the folders, reads the document (or writes a fresh one) and
        settles userPresetsPath. */
    void load();

    /** Writes the document to the settings folder in force and, when that is
        not the folder load reads from, to the default folder as well, so the
        copy the next start reads stays current. False when a write failed;
        a failed write leaves the previous file as it was. */
    bool save() const;

    /** The document as save writes it. */
    std::unique_ptr<juce::XmlElement> createDocument() const;

    enum class DocumentOutcome
    {
        read, // our tag and product: members filled
        foreignProduct, // our tag, another product's name: nothing read
        olderTag, // the tag without prefix: nothing read, to be replaced
        foreignTag, // anything else: nothing read
        ignored // too large, binary, not UTF-8 or not XML
    };

    /** Reads a document's bytes into the members (no file is touched). The
        members should hold their defaults first (resetToDefaults). */
    DocumentOutcome readDocument (const void* data, size_t size);

    /** Sets the folders from the shared root and every member the document
        can carry to its default; touches no file. */
    void resetToDefaults();

    /** The root in force when none is given: the override if one is set,
        otherwise the platform's shared folder. */
    static juce::File sharedFolder();

    /** The user's data folder on Linux ($XDG_DATA_HOME when it is set and
        absolute, else ~/.local/share): JUCE's common documents folder there is
        /opt, which an ordinary user cannot write. The common documents folder
        on macOS and Windows. */
    static juce::File platformSharedFolder();

    /** Makes every store created without an explicit root use this folder
        (tests, portable set-ups). An invalid File removes the override. */
    static void setSharedFolderOverride (const juce::File& folder);

    /** A document larger than this is not ours, whatever its name. */
    static constexpr size_t maxDocumentBytes = 64 * 1024;

    static const char* const productName; // "Subkarn"
    static const char* const makerFolder; // "Quorvia"
    static juce::String currentRootTag(); // "QRVPLG_" + plug-in code + "_Plugin_Settings"
    static juce::String olderRootTag(); // without "QRVPLG_"

    //==========================================================================
    juce::String defaultSettingsPath, defaultPresetsPath, defaultSamplesPath, defaultIrFilesPath, defaultMidiMapsPath;
    juce::String presetsRootPath;
    juce::String settingsPath, presetsPath, samplesPath, irFilesPath, midiMapsPath;
    juce::String userPresetsPath;
    juce::String settingsFileName;
    const int currentSettingsVersion = 3;
    int settingsVersion = 0;
    int savedWidth = 960;
    int savedHeight = 540;
    bool newsfeedDisabled = false;
    bool guiSizeSaved = false;
    bool usingLegacyParameters = false;
    juce::Array<CustomSetting> customSettings;

private:
    juce::File root;

    JUCE_LEAK_DETECTOR (QV_PluginSettings)
};
