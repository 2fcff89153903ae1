// Opening the preset menu: the kept listing of the presets tree checked
// against the disk (a time per folder, a target per link) and the popup
// built from it; and, when something changed, the whole tree listed again
// (folders read, children sorted, the name and path lists refilled).
// Target: a menu open under 20 ms for 5000 presets in 250 folders, ten of
// them reached through links (a synced folder, say).

#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetDialogs.h"
#include "services/presets/QV_PresetLibrary.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct NoDialogs final : quorvia::PresetDialogs
{
    void chooseSaveFile (const juce::String&, const juce::File&, const juce::String&,
                         std::function<void (std::optional<juce::File>)> whenChosen) override { whenChosen ({}); }
    void confirm (const juce::String&, const juce::String&, std::function<void (bool)> whenAnswered) override
    {
        whenAnswered (false);
    }
    void revealFolder (const juce::File&) override {}
    void warn (const juce::String&, const juce::String&) override {}
};

constexpr int presetCount = 5000;

// 48 banks with 4 sub-folders each (240 folders) in the presets folder and
// 2 more banks (10 folders) elsewhere, linked in; 20 presets per folder.
// Every folder's time is an hour old, as in a library in use: the menu
// trusts a time only once the file system's clock has moved past it.
struct PresetTree
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("subkarn-preset-bench", {}, false);

    PresetTree()
    {
        const juce::String preset ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"x\"/>\r\n");
        juce::Array<juce::File> folders;
        for (int bank = 1; bank <= 50; ++bank)
        {
            const bool linked = bank > 48;
            const auto bankFolder = (linked ? root.getChildFile ("Cloud") : presets()).getChildFile ("Bank " + juce::String (bank));
            for (int sub = 0; sub <= 4; ++sub)
            {
                const auto folder = sub == 0 ? bankFolder : bankFolder.getChildFile ("Set " + juce::String (sub));
                folder.createDirectory();
                folders.add (folder);
                for (int p = 1; p <= 20; ++p)
                    folder.getChildFile ("Sound " + juce::String (p) + ".qvp").replaceWithText (preset);
            }
            if (linked)
                bankFolder.createSymbolicLink (presets().getChildFile (bankFolder.getFileName()), true);
        }
        folders.add (presets());
        const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        for (const auto& folder : folders)
            folder.setLastModificationTime (hourAgo);
    }

    ~PresetTree() { root.deleteRecursively(); }

    juce::File presets() const { return root.getChildFile ("Quorvia/Presets/Subkarn"); }
};

quorvia::QV_PresetLibrary* library = nullptr;
juce::File changingFolder;

// The usual open: nothing changed since the last one.
void presetMenu (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto popup = library->buildPopup();
        benchmark::DoNotOptimize (popup.getNumItems());
    }
    state.counters["presets"] = library->presetPaths.size();
}

// An open after a folder changed (a preset saved by another instance):
// the whole tree is listed again.
void presetMenuAfterAChange (benchmark::State& state)
{
    auto minute = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        changingFolder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (++minute));
        state.ResumeTiming();
        auto popup = library->buildPopup();
        benchmark::DoNotOptimize (popup.getNumItems());
    }
    state.counters["presets"] = library->presetPaths.size();
}
} // namespace

BENCHMARK (presetMenu)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (presetMenuAfterAChange)->Unit (benchmark::kMillisecond)->MinTime (1.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    PresetTree tree;
    QV_PluginSettings::setSharedFolderOverride (tree.root);
    {
        SubkarnAudioProcessor processor;
        NoDialogs dialogs;
        quorvia::QV_PresetLibrary presetLibrary (processor, *processor.settings, dialogs);
        presetLibrary.rebuild (processor.settings->presetsPath);
        if (presetLibrary.presetPaths.size() != presetCount)
            return 1;
        library = &presetLibrary;
        changingFolder = tree.presets().getChildFile ("Bank 7");
        benchmark::RunSpecifiedBenchmarks();
        library = nullptr;
    }
    QV_PluginSettings::setSharedFolderOverride ({});
    benchmark::Shutdown();
    return 0;
}
