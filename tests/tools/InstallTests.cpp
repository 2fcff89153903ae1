// tools/install.sh into a scratch HOME: the plug-ins land in ~/.clap,
// ~/.vst3 and ~/.lv2, the application in ~/.local/bin with a menu entry, the
// factory presets in the presets folder, and a preset the user changed
// survives every later install; the uninstall takes back exactly that.

#include "tests/tools/ToolHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

using namespace subkarn::tooltests;

namespace
{
juce::File factoryFolder (const Scratch& s)
{
    return s.home().getChildFile (".local/share/Quorvia/Presets/Subkarn/Factory");
}

RunResult install (const Scratch& s)
{
    return s.run ("/bin/bash", { installScriptPath(), "--build-dir", buildFolder() });
}

// Every file and link below the scratch HOME, relative to it, except the
// harness's own captures of standard output and error.
std::set<juce::String> filesIn (const Scratch& s)
{
    std::set<juce::String> names;
    for (const auto& f : s.home().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.insert (f.getRelativePathFrom (s.home()));
    names.erase (".stdout");
    names.erase (".stderr");
    return names;
}

bool writeFile (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text);
}
} // namespace

TEST (Install, PutsThePluginAndTheFactoryPresetsWhereTheyAreFound)
{
    Scratch s;
    const auto r = install (s);
    ASSERT_EQ (r.exitCode, 0) << r.err;

    const auto clap = s.home().getChildFile (".clap/Subkarn.clap");
    EXPECT_TRUE (clap.existsAsFile());
    EXPECT_EQ (clap.getSize(), juce::File (pluginPath()).getSize());
    EXPECT_GE (factoryFolder (s).findChildFiles (juce::File::findFiles, false, "*.qvp").size(), 12);

    // A new instance starts from the installed "00 - INIT".
    const auto state = s.render ({ "--plugin", clap.getFullPathName().toStdString(), "--save-state", "fresh.state" });
    ASSERT_EQ (state.exitCode, 0) << state.err;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (s.file ("fresh.state").loadFileAsData (bytes));
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_NE (text.find ("presetName=\"00 - INIT\""), std::string::npos);
}

TEST (Install, PutsEveryFormatWhereItsHostsLookAndReplacesBundlesWhole)
{
    Scratch s;
    ASSERT_EQ (install (s).exitCode, 0);

    const auto home = s.home();
    const juce::File build (buildFolder());
    struct Installed
    {
        const char* path;
        const char* built;
    };
    for (const auto& f : { Installed { ".vst3/Subkarn.vst3/Contents/x86_64-linux/Subkarn.so", "plugin/VST3/Subkarn.vst3/Contents/x86_64-linux/Subkarn.so" },
                           Installed { ".lv2/Subkarn.lv2/Subkarn.so", "plugin/LV2/Subkarn.lv2/Subkarn.so" },
                           Installed { ".lv2/Subkarn.lv2/manifest.ttl", "plugin/LV2/Subkarn.lv2/manifest.ttl" },
                           Installed { ".lv2/Subkarn.lv2/dsp.ttl", "plugin/LV2/Subkarn.lv2/dsp.ttl" },
                           Installed { ".local/bin/subkarn", "plugin/Standalone/Subkarn" } })
    {
        SCOPED_TRACE (f.path);
        const auto file = home.getChildFile (f.path);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getSize(), build.getChildFile (f.built).getSize());
    }
    EXPECT_EQ (::access (home.getChildFile (".local/bin/subkarn").getFullPathName().toRawUTF8(), X_OK), 0);
    const auto entry = home.getChildFile (".local/share/applications/com.quorvia.subkarn.desktop").loadFileAsString();
    EXPECT_TRUE (entry.contains ("Exec=\"" + home.getChildFile (".local/bin/subkarn").getFullPathName() + "\"")) << entry;

    // The menu entry's icon, by its name in the desktop's icon theme, at
    // every size the artwork draws: PNG pictures of that many pixels square.
    EXPECT_TRUE (entry.contains ("\nIcon=com.quorvia.subkarn\n")) << entry;
    for (const int size : { 48, 64, 128, 256 })
    {
        SCOPED_TRACE (size);
        juce::MemoryBlock png;
        ASSERT_TRUE (home.getChildFile (".local/share/icons/hicolor/" + juce::String (size) + "x" + juce::String (size)
                                        + "/apps/com.quorvia.subkarn.png")
                         .loadFileAsData (png));
        ASSERT_GE (png.getSize(), 24u);
        const auto* bytes = static_cast<const unsigned char*> (png.getData());
        EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes + 1), 3), "PNG");
        const auto bigEndian = [bytes] (size_t at) { return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]; };
        EXPECT_EQ (bigEndian (16), size) << "width";
        EXPECT_EQ (bigEndian (20), size) << "height";
    }

    // Nothing of an older build survives inside a bundle, and no half-made
    // bundle is left beside it.
    const auto stray = home.getChildFile (".lv2/Subkarn.lv2/old-build.ttl");
    ASSERT_TRUE (stray.replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> ."));
    ASSERT_EQ (install (s).exitCode, 0);
    EXPECT_FALSE (stray.exists());
    EXPECT_EQ (home.getChildFile (".lv2").findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false).size(),
               home.getChildFile (".lv2").findChildFiles (juce::File::findFilesAndDirectories, false).size());
}

TEST (Install, InstallingAgainKeepsAPresetTheUserChanged)
{
    Scratch s;
    ASSERT_EQ (install (s).exitCode, 0);
    const auto folder = factoryFolder (s);
    const auto edited = folder.getChildFile ("05 - Envelope Growl.qvp");
    const auto deleted = folder.getChildFile ("01 - Classic Sub.qvp");
    const auto untouched = folder.getChildFile ("03 - Square Synth Bass.qvp");
    const auto factoryText = untouched.loadFileAsString();

    const juce::String mine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"05 - Envelope Growl\" Dry=\"0.9\"/>\r\n";
    ASSERT_TRUE (edited.replaceWithText (mine));
    ASSERT_TRUE (deleted.deleteFile());
    // What a previous release installed, and its manifest says so: an
    // install replaces it with the current factory preset.
    ASSERT_TRUE (untouched.replaceWithText ("older factory text"));
    const auto manifest = folder.getChildFile (".factory-manifest");
    const auto hashed = s.run ("/usr/bin/sha256sum", { untouched.getFullPathName().toStdString() });
    ASSERT_EQ (hashed.exitCode, 0);
    const auto olderHash = juce::String (hashed.out).upToFirstOccurrenceOf (" ", false, false);
    auto lines = juce::StringArray::fromLines (manifest.loadFileAsString().trim());
    for (auto& line : lines)
        if (line.endsWith ("\t03 - Square Synth Bass.qvp"))
            line = olderHash + "\t03 - Square Synth Bass.qvp";
    ASSERT_TRUE (manifest.replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n"));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("install " + std::to_string (round + 2));
        const auto r = install (s);
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_EQ (edited.loadFileAsString(), mine);
        EXPECT_TRUE (deleted.existsAsFile());
        EXPECT_EQ (untouched.loadFileAsString(), factoryText) << r.out << r.err;
        EXPECT_NE (r.out.find ("kept:     05 - Envelope Growl.qvp"), std::string::npos) << r.out;
    }
}

TEST (Install, APresetThatWasThereBeforeIsKept)
{
    Scratch s;
    const auto folder = factoryFolder (s);
    ASSERT_TRUE (folder.createDirectory());
    const auto own = folder.getChildFile ("00 - INIT.qvp");
    ASSERT_TRUE (own.replaceWithText ("my own init"));
    ASSERT_EQ (install (s).exitCode, 0);
    EXPECT_EQ (own.loadFileAsString(), "my own init");
}

TEST (Install, UninstallLeavesNothingButTheUsersFiles)
{
    const juce::String factory = ".local/share/Quorvia/Presets/Subkarn/Factory/";
    const juce::String edited = factory + "05 - Envelope Growl.qvp";
    // Files of the user's own, some there before the install (another
    // plug-in, another program), some made while using the plug-in.
    const std::set<juce::String> users { ".clap/Other.clap",
                                         ".local/bin/other-tool",
                                         ".local/share/applications/other.desktop",
                                         ".local/share/Quorvia/Presets/Subkarn/My Sounds/Deep.qvp",
                                         ".local/share/Quorvia/Settings/Subkarn.qvs",
                                         ".config/Subkarn.settings",
                                         edited };

    for (const bool purge : { false, true })
    {
        SCOPED_TRACE (purge ? "--purge" : "without --purge");
        Scratch s;
        const auto home = s.home();
        ASSERT_TRUE (writeFile (home.getChildFile (".clap/Other.clap"), "another plug-in"));
        ASSERT_TRUE (writeFile (home.getChildFile (".local/bin/other-tool"), "#!/bin/sh\n"));
        ASSERT_TRUE (writeFile (home.getChildFile (".local/share/applications/other.desktop"), "[Desktop Entry]\n"));
        const auto r = install (s);
        ASSERT_EQ (r.exitCode, 0) << r.err;
        for (const auto& name : users)
        {
            if (name != edited)
            {
                ASSERT_TRUE (writeFile (home.getChildFile (name), "mine"));
            }
        }
        ASSERT_TRUE (writeFile (home.getChildFile (edited), "my growl"));
        // What an install cut short leaves beside a bundle.
        ASSERT_TRUE (writeFile (home.getChildFile (".vst3/.Subkarn.vst3.partial/Contents/x86_64-linux/Subkarn.so"), "half"));

        std::set<juce::String> expected = users;
        if (! purge)
            for (const auto& name : filesIn (s))
                if (name.startsWith (factory))
                    expected.insert (name);

        std::vector<std::string> args { installScriptPath(), "--uninstall" };
        if (purge)
            args.push_back ("--purge");
        const auto u = s.run ("/bin/bash", args);
        ASSERT_EQ (u.exitCode, 0) << u.err;
        EXPECT_EQ (filesIn (s), expected) << u.out;

        // The format folders that held only Subkarn go with it.
        EXPECT_FALSE (home.getChildFile (".vst3").exists());
        EXPECT_FALSE (home.getChildFile (".lv2").exists());
        EXPECT_NE (u.out.find ("kept:     your presets and settings"), std::string::npos) << u.out;
        EXPECT_EQ (u.out.find ("kept:     the factory presets") != std::string::npos, ! purge) << u.out;
        EXPECT_EQ (u.out.find ("(changed since it was installed)") != std::string::npos, purge) << u.out;

        // Again, with nothing left to remove, is no error.
        EXPECT_EQ (s.run ("/bin/bash", args).exitCode, 0);
        EXPECT_EQ (filesIn (s), expected);
    }
}

// A system-wide install (the Debian package) ships the factory presets
// read-only and the plug-in copies them into the user's tree on first use;
// both keep one manifest, so neither replaces a preset the user changed
// after the other put it there.
TEST (Install, ThePerUserInstallAndASystemInstallsFirstUseCopyKeepOneManifest)
{
    Scratch s;
    // The presets as the package ships them, in a system data folder.
    ASSERT_EQ (s.run (presetsToolPath(), { s.path ("system/subkarn/presets") }).exitCode, 0);
    const auto shipped = s.file ("system/subkarn/presets/Factory");
    ::setenv ("XDG_DATA_DIRS", s.file ("system").getFullPathName().toRawUTF8(), 1);
    const auto first = s.render ({ "--save-state", "fresh.state" });
    ::unsetenv ("XDG_DATA_DIRS");
    ASSERT_EQ (first.exitCode, 0) << first.err;

    // The first instance copied every preset and started from "00 - INIT".
    const auto presets = shipped.findChildFiles (juce::File::findFiles, false, "*.qvp");
    ASSERT_GE (presets.size(), 12);
    for (const auto& p : presets)
        EXPECT_TRUE (factoryFolder (s).getChildFile (p.getFileName()).hasIdenticalContentTo (p)) << p.getFileName();
    juce::MemoryBlock state;
    ASSERT_TRUE (s.file ("fresh.state").loadFileAsData (state));
    const std::string text (static_cast<const char*> (state.getData()), state.getSize());
    EXPECT_NE (text.find ("presetName=\"00 - INIT\""), std::string::npos);

    // The user changes one; the per-user install keeps it and says so.
    const auto edited = factoryFolder (s).getChildFile ("05 - Envelope Growl.qvp");
    ASSERT_TRUE (edited.replaceWithText ("my growl"));
    const auto r = install (s);
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("kept:     05 - Envelope Growl.qvp"), std::string::npos) << r.out;
    EXPECT_EQ (edited.loadFileAsString(), "my growl");
}
