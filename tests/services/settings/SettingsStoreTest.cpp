/*
 * Checks the plugin settings store against documents written into a scratch root: the defaults and
 * folders made on first start, which document versions load rewrites, which inputs are rejected
 * with the file left untouched, how attribute text becomes values, and how saving interacts with a
 * moved settings folder. Each test writes a document with ScratchFolder::write, then reads it
 * through loaded(), which builds and loads a fresh store rooted at the scratch folder. Expected
 * paths are built from sharedPrefix, the scratch root plus "/Quorvia". The last tests check how
 * the shared folder is chosen from XDG_DATA_HOME and that the scratch folder overrides it for
 * stores built without a root.
 */
#include "tests/services/settings/SettingsTestHelpers.h"

#include "processor/SubkarnAudioProcessor.h"
#include "services/documents/DocumentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using subkarn::testing::ScratchFolder;

namespace
{
// The root tag the tests expect on written documents; it is also accepted in any letter case.
const juce::String currentTag = "QRVPLG_1399550574_Plugin_Settings";

// Header, CRLF line ends and one element with the given tag, attributes and children; ours adds
// currentTag and pluginName="Subkarn", both of which the store needs before it uses a document.
juce::String document (const juce::String& tag, const juce::String& attributes, const juce::String& children = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + tag + " " + attributes + ">" + children + "</" + tag + ">\r\n";
}

juce::String ours (const juce::String& attributes, const juce::String& children = {})
{
    return document (currentTag, "pluginName=\"Subkarn\" " + attributes, children);
}

// Null if the file is missing or does not parse.
std::unique_ptr<juce::XmlElement> readBack (const juce::File& file)
{
    return juce::parseXML (file);
}

class SettingsStore : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    // No trailing separator; expectDefaults appends "/Settings/" and the like.
    juce::String sharedPrefix() const { return scratch.root().getFullPathName() + "/Quorvia"; }

    // A new store for each call, so every call reads the document from disk again.
    QV_PluginSettings loaded() const
    {
        QV_PluginSettings settings ("Subkarn.qvs", scratch.root());
        settings.load();
        return settings;
    }

    // The state of a store that read no usable document; several tests use it as the sign that a
    // document was rejected.
    void expectDefaults (const QV_PluginSettings& s) const
    {
        EXPECT_EQ (s.settingsPath, sharedPrefix() + "/Settings/");
        EXPECT_EQ (s.presetsPath, sharedPrefix() + "/Presets/Subkarn/");
        EXPECT_EQ (s.samplesPath, sharedPrefix() + "/Samples/Subkarn/");
        EXPECT_EQ (s.irFilesPath, sharedPrefix() + "/IRs/Subkarn/");
        EXPECT_EQ (s.midiMapsPath, sharedPrefix() + "/MIDI/Subkarn/");
        EXPECT_EQ (s.settingsVersion, 3);
        EXPECT_EQ (s.savedWidth, 960);
        EXPECT_EQ (s.savedHeight, 540);
        EXPECT_FALSE (s.newsfeedDisabled);
        EXPECT_FALSE (s.guiSizeSaved);
        EXPECT_FALSE (s.usingLegacyParameters);
        EXPECT_TRUE (s.customSettings.isEmpty());
    }
};
} // namespace

TEST_F (SettingsStore, FirstStartCreatesTheFoldersAndWritesADefaultDocument)
{
    const auto s = loaded();

    expectDefaults (s);
    EXPECT_EQ (s.defaultSettingsPath, s.settingsPath);
    EXPECT_EQ (s.presetsRootPath, sharedPrefix() + "/Presets/");
    EXPECT_EQ (s.userPresetsPath, s.presetsPath);
    // Only the settings and MIDI folders are created on first start; the presets, samples and IR
    // folders stay absent.
    EXPECT_TRUE (scratch.settingsFolder().isDirectory());
    EXPECT_TRUE (scratch.root().getChildFile ("Quorvia/MIDI/Subkarn").isDirectory());
    EXPECT_FALSE (scratch.presetsFolder().exists());
    EXPECT_FALSE (scratch.root().getChildFile ("Quorvia/Samples").exists());
    EXPECT_FALSE (scratch.root().getChildFile ("Quorvia/IRs").exists());

    const auto text = scratch.settingsDocument().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.endsWith ("/>\r\n"));
    // Every line ends in CRLF: once the CRLFs are removed, no bare LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = readBack (scratch.settingsDocument());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), currentTag);
    const juce::StringArray expectedOrder { "pluginName", "settingsVersion", "presetsPath", "samplesPath",
                                            "settingsPath", "irFilesPath", "midiMapsPath", "newsfeedDisabled",
                                            "usingLegacyParameters", "guiSizeSaved", "savedWidth", "savedHeight" };
    ASSERT_EQ (xml->getNumAttributes(), expectedOrder.size());
    // Attribute order is fixed, and the loop checks each position.
    for (int i = 0; i < expectedOrder.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedOrder[i]);
    EXPECT_EQ (xml->getStringAttribute ("pluginName"), "Subkarn");
    EXPECT_EQ (xml->getStringAttribute ("settingsVersion"), "3");
    EXPECT_EQ (xml->getStringAttribute ("presetsPath"), s.presetsPath);
    EXPECT_EQ (xml->getStringAttribute ("newsfeedDisabled"), "0");
    EXPECT_EQ (xml->getStringAttribute ("usingLegacyParameters"), "0");
    EXPECT_EQ (xml->getStringAttribute ("guiSizeSaved"), "0");
    EXPECT_EQ (xml->getStringAttribute ("savedWidth"), "960");
    EXPECT_EQ (xml->getStringAttribute ("savedHeight"), "540");
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (SettingsStore, OlderVersionsAreReadAndRewrittenNewerOnesOnlyRead)
{
    struct Case
    {
        const char* versionAttribute;
        int versionRead;
        bool rewritten;
    };
    // Older versions, including a missing attribute (read as 0), are read and then rewritten as
    // version 3; the current and newer versions are read and left byte for byte.
    const Case cases[] = {
        { "settingsVersion=\"2\"", 2, true },
        { "", 0, true },
        { "settingsVersion=\"7\"", 7, false },
        { "settingsVersion=\"3\"", 3, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.versionAttribute);
        const auto presets = scratch.root().getChildFile ("MyPresets").getFullPathName() + "/";
        const auto original = ours (juce::String (c.versionAttribute) + " presetsPath=\"" + presets
                                    + "\" guiSizeSaved=\"1\" savedWidth=\"1200\" savedHeight=\"700\" newsfeedDisabled=\"1\"");
        ScratchFolder::write (scratch.settingsDocument(), original);

        const auto s = loaded();
        EXPECT_EQ (s.settingsVersion, c.versionRead);
        EXPECT_EQ (s.presetsPath, presets);
        // Attributes the document lacks keep their defaults even when the rest are read.
        EXPECT_EQ (s.samplesPath, sharedPrefix() + "/Samples/Subkarn/"); // absent: default
        EXPECT_TRUE (s.guiSizeSaved);
        EXPECT_TRUE (s.newsfeedDisabled);
        EXPECT_FALSE (s.usingLegacyParameters);
        EXPECT_EQ (s.savedWidth, 1200);
        EXPECT_EQ (s.savedHeight, 700);

        const auto after = scratch.settingsDocument().loadFileAsString();
        if (c.rewritten)
        {
            const auto xml = juce::parseXML (after);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getStringAttribute ("settingsVersion"), "3");
            EXPECT_EQ (xml->getStringAttribute ("presetsPath"), presets);
            EXPECT_EQ (xml->getStringAttribute ("guiSizeSaved"), "1");
            EXPECT_EQ (xml->getStringAttribute ("savedWidth"), "1200");
        }
        else
        {
            EXPECT_EQ (after, original);
        }
    }
}

TEST_F (SettingsStore, DocumentsThatAreNotOursLeaveTheDefaultsAndTheFile)
{
    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each case is expected to leave every default in place and the file's bytes unchanged: a
    // wrong or missing product name, a foreign tag, non-XML, empty text, a DOCTYPE with a
    // self-referencing entity, processing instructions among the children, and 5000 nested
    // elements.
    const Case cases[] = {
        { "another product", document (currentTag, "pluginName=\"Otherkarn\" settingsVersion=\"2\" savedWidth=\"1234\"") },
        { "no product name", document (currentTag, "settingsVersion=\"2\" savedWidth=\"1234\"") },
        { "foreign tag", document ("SOMETHING_ELSE", "pluginName=\"Subkarn\" settingsVersion=\"2\" savedWidth=\"1234\"") },
        { "not XML", "this is not a settings document <" },
        { "empty", {} },
        { "DOCTYPE", "<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]>" + ours ("savedWidth=\"&a;\"") },
        { "processing instruction inside", ours ("settingsVersion=\"2\"", "<?x?>text") },
        { "processing instruction inside a tag", ours ("settingsVersion=\"2\"", "<a<?x?>>text</a>") },
        { "nested past reason", ours ("settingsVersion=\"2\"", juce::String::repeatedString ("<a>", 5000) + juce::String::repeatedString ("</a>", 5000)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScratchFolder::write (scratch.settingsDocument(), c.text);
        const auto s = loaded();
        expectDefaults (s);
        EXPECT_EQ (scratch.settingsDocument().loadFileAsString(), c.text);
    }
}

TEST_F (SettingsStore, HugeOrBinaryDocumentsAreIgnoredWithoutReading)
{
    // Valid, ours and readable, but far larger than any document we write.
    juce::MemoryOutputStream huge;
    huge << ours ("settingsVersion=\"2\" savedWidth=\"1234\"", "<!--");
    // An 8 MiB comment keeps the document valid and ours, so only its size can cause it to be
    // rejected.
    huge.writeRepeatedByte ('x', 8 * 1024 * 1024);
    huge << "--></" << currentTag << ">";

    juce::MemoryBlock binary;
    // Each append takes one byte of i, giving 4096 bytes that are not text.
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);

    // The folder is made first because these files are written directly rather than through
    // ScratchFolder::write.
    scratch.settingsFolder().createDirectory();
    for (const auto& block : { huge.getMemoryBlock(), binary })
    {
        ASSERT_TRUE (scratch.settingsDocument().replaceWithData (block.getData(), block.getSize()));
        const auto s = loaded();
        expectDefaults (s);
        // An unchanged size shows the file was neither rewritten nor truncated.
        EXPECT_EQ (scratch.settingsDocument().getSize(), static_cast<juce::int64> (block.getSize()));
    }
}

TEST_F (SettingsStore, AFifoNamedLikeTheDocumentDoesNotBlockTheStart)
{
    scratch.settingsFolder().createDirectory();
    // Opening a FIFO for reading blocks until a writer appears, so loaded() returning at all is
    // the check.
    ASSERT_EQ (::mkfifo (scratch.settingsDocument().getFullPathName().toRawUTF8(), 0600), 0);
    const auto s = loaded();
    expectDefaults (s);
}

TEST_F (SettingsStore, TheOlderRootTagIsReplacedByADefaultDocument)
{
    ScratchFolder::write (scratch.settingsDocument(),
                          document ("1399550574_plugin_SETTINGS", "pluginName=\"Subkarn\" settingsVersion=\"3\" savedWidth=\"1234\""));
    const auto s = loaded();
    expectDefaults (s);

    const auto xml = readBack (scratch.settingsDocument());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), currentTag);
    EXPECT_EQ (xml->getStringAttribute ("savedWidth"), "960");
}

TEST_F (SettingsStore, TheCurrentTagIsRecognisedInAnyLetterCase)
{
    ScratchFolder::write (scratch.settingsDocument(),
                          document (currentTag.toLowerCase(), "pluginName=\"Subkarn\" settingsVersion=\"3\" savedWidth=\"1234\""));
    EXPECT_EQ (loaded().savedWidth, 1234);
}

TEST_F (SettingsStore, BooleansReadTheirFirstCharacter)
{
    struct Case
    {
        const char* text;
        bool value;
    };
    // Only a first character of y, Y, t, T or 1 reads as true, so "on" and "" are false.
    const Case cases[] = { { "yes", true }, { "Y", true }, { "true", true }, { "T", true }, { "1", true }, { "no", false }, { "0", false }, { "", false }, { "false", false }, { "on", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ScratchFolder::write (scratch.settingsDocument(),
                              ours (juce::String ("settingsVersion=\"3\" guiSizeSaved=\"") + c.text
                                    + "\" newsfeedDisabled=\"" + c.text + "\" usingLegacyParameters=\"" + c.text + "\""));
        const auto s = loaded();
        EXPECT_EQ (s.guiSizeSaved, c.value);
        EXPECT_EQ (s.newsfeedDisabled, c.value);
        EXPECT_EQ (s.usingLegacyParameters, c.value);
    }
}

TEST_F (SettingsStore, NumbersReadTheirLeadingDigits)
{
    ScratchFolder::write (scratch.settingsDocument(),
                          ours ("settingsVersion=\" 3rd\" savedWidth=\"1200px\" savedHeight=\"wide\""));
    const auto s = loaded();
    EXPECT_EQ (s.settingsVersion, 3);
    EXPECT_EQ (s.savedWidth, 1200);
    EXPECT_EQ (s.savedHeight, 0);

    // Numbers JUCE's own readers would overflow on are clamped; a custom
    // number that is not finite ("nan", or too large to be one) reads as 0,
    // as text without a number does, and writes back as a number.
    ScratchFolder::write (scratch.settingsDocument(),
                          ours ("settingsVersion=\"99999999999999999999\" savedWidth=\"-99999999999999999\" savedHeight=\"-2147483648\"",
                                "<CUSTOM_SETTINGS big=\"1e99999999999\" small=\"-5e-99999999999\" knob=\"nan\" far=\"-inf\"/>"));
    // Expected: out-of-range integers clamp to int's limits, "-2147483648" is exactly int's
    // minimum, and each non-finite custom value reads as 0 and is written back as "0.0".
    const auto absurd = loaded();
    EXPECT_EQ (absurd.settingsVersion, std::numeric_limits<int>::max());
    EXPECT_EQ (absurd.savedWidth, std::numeric_limits<int>::min());
    EXPECT_EQ (absurd.savedHeight, std::numeric_limits<int>::min());
    ASSERT_EQ (absurd.customSettings.size(), 4);
    for (const auto& setting : absurd.customSettings)
        EXPECT_EQ (setting.value, 0.0) << setting.name;
    EXPECT_TRUE (absurd.createDocument()->toString().contains ("knob=\"0.0\""));
}

TEST_F (SettingsStore, CustomSettingsAreKeptAndWrittenBackInOrder)
{
    // Only the first CUSTOM_SETTINGS child is read, so c is ignored; b is not a number and reads
    // as 0.0; index is the entry's position.
    ScratchFolder::write (scratch.settingsDocument(),
                          ours ("settingsVersion=\"2\"",
                                "<OTHER z=\"9\"/><CUSTOM_SETTINGS a=\"1.5\" b=\"x\"/><CUSTOM_SETTINGS c=\"2\"/>"));
    const auto s = loaded();

    ASSERT_EQ (s.customSettings.size(), 2);
    EXPECT_EQ (s.customSettings[0].name, "a");
    EXPECT_EQ (s.customSettings[0].value, 1.5);
    EXPECT_EQ (s.customSettings[0].index, 0);
    EXPECT_EQ (s.customSettings[1].name, "b");
    EXPECT_EQ (s.customSettings[1].value, 0.0);
    EXPECT_EQ (s.customSettings[1].index, 1);

    // Version 2 made load rewrite it: one child, the entries in order, the
    // unknown child gone.
    const auto xml = readBack (scratch.settingsDocument());
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* custom = xml->getChildByName ("CUSTOM_SETTINGS");
    ASSERT_NE (custom, nullptr);
    ASSERT_EQ (custom->getNumAttributes(), 2);
    EXPECT_EQ (custom->getAttributeName (0), "a");
    EXPECT_EQ (custom->getAttributeValue (0), "1.5");
    EXPECT_EQ (custom->getAttributeName (1), "b");
    EXPECT_EQ (custom->getAttributeValue (1), "0.0");
}

TEST_F (SettingsStore, UserPresetsOpenInTheUserFolderOnlyWhenItExists)
{
    // Without a User folder, user presets open in the product's presets folder; once it exists
    // they open in User.
    EXPECT_EQ (loaded().userPresetsPath, sharedPrefix() + "/Presets/Subkarn/");

    scratch.presetsFolder().getChildFile ("User").createDirectory();
    EXPECT_EQ (loaded().userPresetsPath, sharedPrefix() + "/Presets/Subkarn/User/");
}

TEST_F (SettingsStore, AMovedSettingsFolderKeepsTheCopyReadAtStartCurrent)
{
    const auto moved = scratch.root().getChildFile ("Moved");
    moved.createDirectory();
    ScratchFolder::write (scratch.settingsDocument(),
                          ours ("settingsVersion=\"3\" settingsPath=\"" + moved.getFullPathName() + "/\""));

    // settingsPath is read from the default folder's document and points at Moved.
    auto s = loaded();
    EXPECT_EQ (s.settingsPath, moved.getFullPathName() + "/");
    s.savedWidth = 1111;
    s.guiSizeSaved = true;
    // Expected outcome: the document in Moved holds the change, and the default folder's copy is
    // updated as well, because the next start reads the default folder.
    EXPECT_TRUE (s.save());

    // The folder in force has the document the user asked for ...
    const auto inForce = readBack (moved.getChildFile ("Subkarn.qvs"));
    ASSERT_NE (inForce, nullptr);
    EXPECT_EQ (inForce->getStringAttribute ("savedWidth"), "1111");

    // ... and the next start, which reads the default folder, sees the change.
    const auto next = loaded();
    EXPECT_EQ (next.savedWidth, 1111);
    EXPECT_TRUE (next.guiSizeSaved);
    EXPECT_EQ (next.settingsPath, moved.getFullPathName() + "/");
}

TEST_F (SettingsStore, FolderPathsWithoutTheirSeparatorStillNameTheFolder)
{
    // Paths typed or picked in the settings window may lack the final "/".
    const auto moved = scratch.root().getChildFile ("Moved");
    const auto presets = scratch.root().getChildFile ("MyPresets");
    moved.createDirectory();
    presets.getChildFile ("User").createDirectory();
    ScratchFolder::write (scratch.settingsDocument(),
                          ours ("settingsVersion=\"3\" settingsPath=\"" + moved.getFullPathName() + "\" presetsPath=\""
                                + presets.getFullPathName() + "\""));

    auto s = loaded();
    // The separator is added before "User/", so the path still names the User folder.
    EXPECT_EQ (s.userPresetsPath, presets.getFullPathName() + "/User/");
    EXPECT_TRUE (s.save());
    EXPECT_TRUE (moved.getChildFile ("Subkarn.qvs").existsAsFile());
    // A missing separator must not fuse the folder and file names into "MovedSubkarn.qvs".
    EXPECT_FALSE (scratch.root().getChildFile ("MovedSubkarn.qvs").exists());

    // The news feed's files go into that folder too.
    SubkarnAudioProcessor processor;
    EXPECT_EQ (juce::File (processor.newsfeed.cacheFile), moved.getChildFile ("newsfeed.xml"));
}

TEST_F (SettingsStore, ARelativeSettingsPathNeverSendsTheDocumentToTheWorkingFolder)
{
    const auto working = juce::File::getCurrentWorkingDirectory();
    // A relative "relative/" path resolved against the working folder would land the document
    // here; the test asserts it does not exist before or after.
    const auto stray = working.getChildFile ("relative/Subkarn.qvs");
    ASSERT_FALSE (stray.exists());

    ScratchFolder::write (scratch.settingsDocument(), ours ("settingsVersion=\"2\" settingsPath=\"relative/\""));
    auto s = loaded();
    EXPECT_EQ (s.settingsPath, "relative/");
    EXPECT_FALSE (stray.exists());
    // The version-2 document is still upgraded in the default folder.
    EXPECT_EQ (readBack (scratch.settingsDocument())->getStringAttribute ("settingsVersion"), "3");
}

TEST_F (SettingsStore, AFailedWriteLeavesThePreviousDocument)
{
    auto s = loaded();
    const auto before = scratch.settingsDocument().loadFileAsString();
    s.savedWidth = 1500;

    // Under a tiny file size limit the save has to fail partway through writing.
    const auto written = subkarn::testing::withTinyFileSizeLimit ([&] { return s.save(); });

    EXPECT_FALSE (written);
    EXPECT_EQ (scratch.settingsDocument().loadFileAsString(), before);
    EXPECT_EQ (scratch.settingsFolder().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    // Counting with and without hidden files shows that no temporary file is left behind.
    EXPECT_EQ (scratch.settingsFolder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
}

TEST (SettingsSharedFolder, LinuxUsesTheUsersDataFolder)
{
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // getenv tells unset apart from empty, which getEnvironmentVariable with an empty default
    // cannot, so the original state can be restored at the end.
    const bool hadPrevious = std::getenv ("XDG_DATA_HOME") != nullptr;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    struct Case
    {
        const char* value; // null: unset
        juce::File expected;
    };
    // Only an absolute value is used; a relative, empty or unset value falls back to
    // ~/.local/share.
    const Case cases[] = {
        { "/srv/data-home", juce::File ("/srv/data-home") },
        { "relative/data", home.getChildFile (".local/share") },
        { "", home.getChildFile (".local/share") },
        { nullptr, home.getChildFile (".local/share") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr)
            ::setenv ("XDG_DATA_HOME", c.value, 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
        EXPECT_EQ (QV_PluginSettings::platformSharedFolder(), c.expected);
    }

    if (hadPrevious)
        ::setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_DATA_HOME");
}

TEST (SettingsSharedFolder, TheOverrideRootsEveryStoreBuiltWithoutOne)
{
    ScratchFolder scratch;
    // While a ScratchFolder exists, sharedFolder() returns its root, so a store built without a
    // root writes under root/Quorvia/Settings.
    EXPECT_EQ (QV_PluginSettings::sharedFolder(), scratch.root());

    QV_PluginSettings settings ("Subkarn.qvs");
    settings.load();
    EXPECT_EQ (settings.settingsPath, scratch.root().getFullPathName() + "/Quorvia/Settings/");
    EXPECT_TRUE (scratch.settingsDocument().existsAsFile());
}
