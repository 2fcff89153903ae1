// What the desktop dialogs do around JUCE's own: the extension a save
// dialog completes, and folders and pages handed to the desktop's opener
// as one argument, never through a shell.
#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/desktop/DesktopOpener.h"
#include "services/presets/PresetDialogs.h"
#include "services/desktop/RevealFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using quorvia::NativePresetDialogs;
using subkarn::testing::ScratchFolder;

TEST (SaveDialog, CompletesOnlyAMissingPatternExtension)
{
    const juce::File folder ("/home/u/Presets");
    struct Case
    {
        const char* typed;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        { "Bass", "*.qvp", "Bass.qvp" },
        { "Bass.qvp", "*.qvp", "Bass.qvp" },
        { "Bass.QVP", "*.qvp", "Bass.QVP" },
        { "Bass.v2", "*.qvp", "Bass.v2.qvp" },
        { "Bass", "*", "Bass" },
        { "Bass", "*.qvp;*.xml", "Bass" },
        { "Bass", "", "Bass" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NativePresetDialogs::withPatternExtension (folder.getChildFile (c.typed), c.pattern),
                   folder.getChildFile (c.expected))
            << c.typed << " with " << c.pattern;

    EXPECT_EQ (NativePresetDialogs::withPatternExtension ({}, "*.qvp"), juce::File());
}

namespace
{
// A stand-in for xdg-open on the PATH that writes its arguments, one per
// line, to a file, and the PATH put back afterwards.
class RecordingOpener
{
public:
    RecordingOpener()
    {
        const auto bin = scratch.root().getChildFile ("bin");
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                                    + log.getFullPathName() + "'; done\n",
                                false, false, "\n");
        ::chmod (script.getFullPathName().toRawUTF8(), 0755);
        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);
    }

    ~RecordingOpener() { ::setenv ("PATH", savedPath.toRawUTF8(), 1); }

    // Waits for the opener, which runs detached.
    juce::StringArray arguments (int expected) const
    {
        for (int i = 0; i < 200 && lines().size() < expected; ++i)
            juce::Thread::sleep (10);
        return lines();
    }

    juce::StringArray lines() const
    {
        juce::StringArray result;
        result.addLines (log.loadFileAsString());
        result.removeEmptyStrings();
        return result;
    }

    ScratchFolder scratch;
    juce::File log = scratch.root().getChildFile ("opened.txt");

private:
    juce::String savedPath;
};
} // namespace

TEST (DesktopOpener, GetsAFolderWithShellCharactersAsOneArgumentAndRunsNothing)
{
    RecordingOpener opener;
    const auto marker = opener.scratch.root().getChildFile ("ran");
    const auto folder = opener.scratch.root().getChildFile ("Presets $(touch " + marker.getFullPathName() + ") `x` \"q\"");
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_TRUE (quorvia::revealFolder (folder));
    EXPECT_EQ (opener.arguments (1), juce::StringArray ({ folder.getFullPathName() }));
    EXPECT_FALSE (marker.exists());

    // A folder that is not there is not handed over.
    EXPECT_FALSE (quorvia::revealFolder (opener.scratch.root().getChildFile ("missing")));
    EXPECT_FALSE (quorvia::revealFolder ({}));
    juce::Thread::sleep (100);
    EXPECT_EQ (opener.lines().size(), 1);
}

TEST (DesktopOpener, WithoutAnOpenerOnThePathReportsFailure)
{
    RecordingOpener opener;
    ::setenv ("PATH", opener.scratch.root().getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (quorvia::startDesktopOpener ("https://www.quorvia.com/"));
}
