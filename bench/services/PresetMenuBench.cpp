// Opening the preset menu: the kept listing of the presets tree checked
// against the disk (a time per folder, a target per link) and the popup
// built from it; and, when one folder changed, that folder read again and
// the name and path lists refilled.
// Target: a menu open under 20 ms for 5000 presets in 250 folders, ten of
// them reached through links (a synced folder, say).

#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetDialogs.h"
#include "services/presets/QV_PresetLibrary.h"
#include "bench/PresetTree.h"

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
// that folder is read again, the rest of the listing kept.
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

    subkarn::bench::PresetTree tree;
    QV_PluginSettings::setSharedFolderOverride (tree.root);
    {
        SubkarnAudioProcessor processor;
        NoDialogs dialogs;
        quorvia::QV_PresetLibrary presetLibrary (processor, *processor.settings, dialogs);
        presetLibrary.rebuild (processor.settings->presetsPath);
        presetLibrary.buildPopup();
        if (presetLibrary.presetPaths.size() != subkarn::bench::PresetTree::presetCount)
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
