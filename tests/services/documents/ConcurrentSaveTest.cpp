// Two processes saving the same settings document and preset over and over
// while this one reads them: two hosts, or a host that runs every plug-in in
// a process of its own, do exactly that.

#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/documents/DocumentFiles.h"
#include "services/presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
constexpr int savesPerWriter = 1500;

juce::File presetIn (const juce::File& root) { return root.getChildFile ("Quorvia/Presets/Subkarn/User/Shared.qvp"); }

QV_PluginSettings settingsIn (const juce::File& root)
{
    QV_PluginSettings settings ("Subkarn.qvs", root);
    settings.resetToDefaults();
    return settings;
}

struct ReadCounts
{
    int reads = 0;
    int missing = 0;
    int incomplete = 0;
};

// A complete document of one writer: it parses, and carries the field every
// save writes last.
void check (const juce::File& file, const char* tag, const char* lastField, ReadCounts& counts)
{
    ++counts.reads;

    if (! file.existsAsFile())
    {
        ++counts.missing;
        return;
    }

    const auto element = quorvia::readBoundedXmlFile (file, { 64 * 1024, 16 });

    if (element == nullptr || ! element->hasTagName (tag) || ! element->hasAttribute (lastField))
        ++counts.incomplete;
}
} // namespace

// The writer process: `--save-worker <root> <writer number>`. Exit code 0
// when every save reported success and left its file in place.
int runSaveWorker (int argc, char** argv)
{
    if (argc < 4)
        return 2;

    const juce::File root (juce::String::fromUTF8 (argv[2]));
    const auto writer = juce::String (argv[3]).getIntValue();
    auto settings = settingsIn (root);
    const auto preset = presetIn (root);
    int failures = 0;

    for (int i = 0; i < savesPerWriter; ++i)
    {
        settings.savedWidth = writer * 100000 + i;

        if (! settings.save() || ! quorvia::childOfStoredFolder (settings.settingsPath, "Subkarn.qvs").existsAsFile())
            ++failures;

        juce::XmlElement document (quorvia::presetRootTag);
        document.setAttribute ("presetName", "Shared");
        document.setAttribute ("Dry", writer * 0.25 + i * 1.0e-6);
        document.setAttribute ("writer", writer);

        if (! quorvia::writeDocumentReplacing (document, preset) || ! preset.existsAsFile())
            ++failures;
    }

    std::cout << "writer " << writer << ": " << failures << " failed saves\n";
    return failures == 0 ? 0 : 1;
}

TEST (ConcurrentSaves, ReadersSeeOneWritersCompleteDocumentWhileTwoProcessesSave)
{
    subkarn::testing::ScratchFolder scratch;
    const auto settings = settingsIn (scratch.root());
    const auto settingsFile = quorvia::childOfStoredFolder (settings.settingsPath, "Subkarn.qvs");
    const auto preset = presetIn (scratch.root());
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::OwnedArray<juce::ChildProcess> writers;

    for (int writer = 1; writer <= 2; ++writer)
    {
        auto* process = writers.add (new juce::ChildProcess());
        ASSERT_TRUE (process->start (juce::StringArray { self, "--save-worker", scratch.root().getFullPathName(),
                                                         juce::String (writer) }));
    }

    // Read until both are done, starting once the first documents exist.
    ReadCounts settingsReads, presetReads;
    const auto anyRunning = [&] { return writers[0]->isRunning() || writers[1]->isRunning(); };

    while (anyRunning() && ! (settingsFile.existsAsFile() && preset.existsAsFile()))
        juce::Thread::yield();

    while (anyRunning())
    {
        check (settingsFile, "QRVPLG_1399550574_Plugin_Settings", "savedHeight", settingsReads);
        check (preset, quorvia::presetRootTag, "writer", presetReads);
    }

    for (auto* process : writers)
    {
        const auto output = process->readAllProcessOutput();
        EXPECT_EQ (process->getExitCode(), 0u) << output;
    }

    std::cout << settingsReads.reads << " settings reads, " << presetReads.reads << " preset reads\n";
    EXPECT_GT (settingsReads.reads, 0);
    EXPECT_EQ (settingsReads.missing, 0);
    EXPECT_EQ (settingsReads.incomplete, 0);
    EXPECT_EQ (presetReads.missing, 0);
    EXPECT_EQ (presetReads.incomplete, 0);

    // Each document is one writer's last save, and no temporary is left.
    const auto finalWidth = quorvia::readBoundedXmlFile (settingsFile, {})->getIntAttribute ("savedWidth");
    EXPECT_TRUE (finalWidth == 100000 + savesPerWriter - 1 || finalWidth == 200000 + savesPerWriter - 1) << finalWidth;
    EXPECT_EQ (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (preset.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}
