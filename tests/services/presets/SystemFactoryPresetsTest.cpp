// The first-use copy of a system-wide install's factory presets into a
// user's presets tree: what is new arrives, what the user changed or
// deleted stays as the user left it, and the manifest is the one the
// per-user install script reads and writes.

#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/documents/Sha256.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/SystemFactoryPresets.h"

#include <gtest/gtest.h>

#include <cstdlib>

using subkarn::testing::ScratchFolder;

namespace
{
// SHA-256 hex of the text's UTF-8 bytes, the same form the manifest records, so expected manifest
// lines can be built from the preset text.
juce::String hashOf (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return quorvia::sha256Hex (utf8.data(), utf8.size());
}

// The version follows "0." in Dry (1 gives "0.1", 7 gives "0.7"), so each version has different
// text and therefore a different hash.
juce::String preset (const juce::String& name, int version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"" + name + "\" Dry=\"0." + juce::String (version) + "\"/>\r\n";
}

// A scratch copy of a system install under root/usr/share/subkarn/presets/Factory, with the user's
// Factory folder and its hidden manifest under the presets tree.
struct Folders
{
    ScratchFolder scratch;
    // Under root/usr/share, so that pointing XDG_DATA_DIRS at that folder leads
    // systemFactoryFolder to this path.
    juce::File shipped = scratch.root().getChildFile ("usr/share/subkarn/presets/Factory");
    juce::File user = scratch.presetsFolder().getChildFile ("Factory");
    juce::File manifest = user.getChildFile (".factory-manifest");

    void ship (const juce::String& name, const juce::String& text) const { ScratchFolder::write (shipped.getChildFile (name), text); }
    juce::String userText (const juce::String& name) const { return user.getChildFile (name).loadFileAsString(); }
    // Empty lines are dropped so a trailing newline does not count; a missing manifest loads as
    // empty text and gives an empty array.
    juce::StringArray manifestLines() const
    {
        juce::StringArray lines;
        lines.addLines (manifest.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
};

// Points the system data folders at a list of folders for one test.
struct DataDirs
{
    explicit DataDirs (const juce::String& value) { ::setenv ("XDG_DATA_DIRS", value.toRawUTF8(), 1); }
    ~DataDirs() { ::unsetenv ("XDG_DATA_DIRS"); }
};
} // namespace

TEST (SystemFactoryPresets, AFirstUseCopiesEveryShippedPresetAndASecondChangesNothing)
{
    Folders f;
    f.ship ("00 - INIT.qvp", preset ("00 - INIT", 1));
    f.ship ("01 - Deep.qvp", preset ("01 - Deep", 1));
    f.ship (".hidden.qvp", preset ("hidden", 1));
    f.ship ("notes.txt", "not a preset");

    // The hidden preset and the .txt file are passed over, so only the two visible .qvp files are
    // copied.
    const auto first = quorvia::copyFactoryPresets (f.shipped, f.user);
    EXPECT_EQ (first.copied, 2);
    EXPECT_EQ (f.userText ("00 - INIT.qvp"), preset ("00 - INIT", 1));
    EXPECT_EQ (f.userText ("01 - Deep.qvp"), preset ("01 - Deep", 1));
    EXPECT_FALSE (f.user.getChildFile (".hidden.qvp").exists());
    EXPECT_FALSE (f.user.getChildFile ("notes.txt").exists());
    // The install script's format: hash, a tab, the name, one per line.
    EXPECT_EQ (f.manifestLines(), juce::StringArray (hashOf (preset ("00 - INIT", 1)) + "\t00 - INIT.qvp",
                                                     hashOf (preset ("01 - Deep", 1)) + "\t01 - Deep.qvp"));

    // Dated back, so that any rewrite would show.
    const juce::Time longAgo (2001, 0, 1, 0, 0);
    ASSERT_TRUE (f.manifest.setLastModificationTime (longAgo));
    const auto second = quorvia::copyFactoryPresets (f.shipped, f.user);
    // Every file already matches its record, so the second run should count nothing in any of the
    // four tallies.
    EXPECT_EQ (second.copied + second.updated + second.kept + second.failed, 0);
    // An unchanged modification time shows the manifest was not rewritten.
    EXPECT_EQ (f.manifest.getLastModificationTime(), longAgo);
}

TEST (SystemFactoryPresets, NeverReplacesAPresetTheUserChangedOrBringsBackOneTheyDeleted)
{
    const juce::String v1 = preset ("P", 1), v2 = preset ("P", 2), mine = preset ("P", 7);
    // Each text column names a text through text(): "v1", "v2", "mine", or "" for none.
    struct Case
    {
        const char* what;
        const char* recorded; // "" none, "v1"
        const char* before; // the user's file: "" none, "v1", "mine"
        const char* shipped; // "v1", "v2"
        const char* after; // the user's file afterwards
        const char* recordedAfter;
    };
    // Reading the cases: a user file whose hash matches the record is replaced by a newer version,
    // one that differs is kept, and a missing recorded file stays missing while its record follows
    // the shipped version; with no record, an identical file is recorded and a different one is
    // left unrecorded.
    const Case cases[] = {
        { "new to this user", "", "", "v1", "v1", "v1" },
        { "already there from another install", "", "v1", "v1", "v1", "v1" },
        { "a file of the user's by that name", "", "mine", "v1", "mine", "" },
        { "an unchanged copy of an older version", "v1", "v1", "v2", "v2", "v2" },
        { "changed by the user, then a new version", "v1", "mine", "v2", "mine", "v1" },
        { "changed by the user", "v1", "mine", "v1", "mine", "v1" },
        { "deleted by the user", "v1", "", "v1", "", "v1" },
        { "deleted by the user, then a new version", "v1", "", "v2", "", "v2" },
    };
    // Any other name gives an empty string, which also matches loadFileAsString on a missing file
    // in the check below.
    const auto text = [&] (const juce::String& which) {
        if (which == "v1")
            return v1;
        if (which == "v2")
            return v2;
        return which == "mine" ? mine : juce::String();
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Fresh folders for each case, so no case sees another's files or manifest.
        Folders f;
        f.ship ("P.qvp", text (c.shipped));
        if (juce::String (c.recorded).isNotEmpty())
            ScratchFolder::write (f.manifest, hashOf (text (c.recorded)) + "\tP.qvp\n");
        if (juce::String (c.before).isNotEmpty())
            ScratchFolder::write (f.user.getChildFile ("P.qvp"), text (c.before));

        quorvia::copyFactoryPresets (f.shipped, f.user);

        EXPECT_EQ (f.user.getChildFile ("P.qvp").existsAsFile(), juce::String (c.after).isNotEmpty());
        EXPECT_EQ (f.userText ("P.qvp"), text (c.after));
        const auto recorded = juce::String (c.recordedAfter);
        EXPECT_EQ (f.manifestLines(), recorded.isEmpty() ? juce::StringArray() : juce::StringArray (hashOf (text (recorded)) + "\tP.qvp"));
    }
}

TEST (SystemFactoryPresets, KeepsTheManifestsOtherRecordsAndDropsLinesThatAreNone)
{
    Folders f;
    f.ship ("A.qvp", preset ("A", 1));
    // A preset no longer shipped stays recorded, so its file stays protected;
    // lines that are not "hash<TAB>name" are dropped.
    const auto old = hashOf (preset ("Old", 1)) + "\tOld.qvp";
    // One valid line ending in CRLF, one line with no tab, one whose hash is 64 "z" characters
    // (not hexadecimal), and one whose name climbs out with ".."; only the first is expected to
    // survive, followed by A's new record.
    ScratchFolder::write (f.manifest, old + "\r\nnot a line\n" + juce::String::repeatedString ("z", 64) + "\tBad.qvp\n" + hashOf ("x") + "\t../escape.qvp\n");

    quorvia::copyFactoryPresets (f.shipped, f.user);
    EXPECT_EQ (f.manifestLines(), juce::StringArray (old, hashOf (preset ("A", 1)) + "\tA.qvp"));
}

TEST (SystemFactoryPresets, AnInstanceCopiesFromTheFirstDataFolderThatHasThemThenStartsFromInit)
{
    Folders f;
    // A second data folder ships an INIT with a different name inside, so the test can tell which
    // folder was copied from.
    const auto second = f.scratch.root().getChildFile ("opt/share/subkarn/presets/Factory");
    ScratchFolder::write (second.getChildFile ("00 - INIT.qvp"), preset ("from the second folder", 1));
    f.ship ("00 - INIT.qvp", preset ("00 - INIT", 1));

    // Relative and missing entries are passed over; the first that has the
    // presets wins.
    const DataDirs dirs ("relative/share:" + f.scratch.root().getChildFile ("missing").getFullPathName() + ":"
                         + f.scratch.root().getChildFile ("usr/share").getFullPathName() + ":"
                         + f.scratch.root().getChildFile ("opt/share").getFullPathName());
    EXPECT_EQ (quorvia::systemFactoryFolder(), f.shipped);

    // Built without a root, so it is rooted at the scratch folder's override, and the presets go
    // to scratch.presetsFolder().
    QV_PluginSettings settings ("Subkarn.qvs");
    settings.load();
    quorvia::copySystemFactoryPresets (settings);
    EXPECT_EQ (f.userText ("00 - INIT.qvp"), preset ("00 - INIT", 1));
    // The copied INIT is expected to be the preset an instance starts from.
    EXPECT_EQ (quorvia::findInitialPreset (f.scratch.presetsFolder()), f.user.getChildFile ("00 - INIT.qvp"));
}

TEST (SystemFactoryPresets, WithoutASystemInstallNothingIsCreated)
{
    Folders f;
    // The data folder exists but ships nothing, so no system folder is found and no presets tree
    // should appear.
    const DataDirs dirs (f.scratch.root().getChildFile ("usr/share").getFullPathName());
    EXPECT_EQ (quorvia::systemFactoryFolder(), juce::File());

    QV_PluginSettings settings ("Subkarn.qvs");
    settings.load();
    quorvia::copySystemFactoryPresets (settings);
    EXPECT_FALSE (f.scratch.presetsFolder().exists());
}
