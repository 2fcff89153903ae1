// Opening the preset menu lists the whole presets tree again (folders read,
// children sorted, the popup and the name and path lists refilled). Target:
// under 50 ms for 2000 presets in 100 folders.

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

// 20 banks with 4 sub-folders each (100 folders), 20 presets per folder.
struct PresetTree
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("subkarn-preset-bench", {}, false);

    PresetTree()
    {
        const juce::String preset ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"x\"/>\r\n");
        int folders = 0;
        for (int bank = 1; bank <= 20; ++bank)
        {
            const auto bankFolder = presets().getChildFile ("Bank " + juce::String (bank));
            for (int sub = 0; sub <= 4; ++sub)
            {
                const auto folder = sub == 0 ? bankFolder : bankFolder.getChildFile ("Set " + juce::String (sub));
                folder.createDirectory();
                ++folders;
                for (int p = 1; p <= 20; ++p)
                    folder.getChildFile ("Sound " + juce::String (p) + ".qvp").replaceWithText (preset);
            }
        }
        jassert (folders == 100);
    }

    ~PresetTree() { root.deleteRecursively(); }

    juce::File presets() const { return root.getChildFile ("Quorvia/Presets/Subkarn"); }
};

quorvia::QV_PresetLibrary* library = nullptr;

void presetMenu (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto popup = library->buildPopup();
        benchmark::DoNotOptimize (popup.getNumItems());
    }
    state.counters["presets"] = library->presetPaths.size();
}
} // namespace

BENCHMARK (presetMenu)->Unit (benchmark::kMillisecond)->MinTime (1.0);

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
        if (presetLibrary.presetPaths.size() != 2000)
            return 1;
        library = &presetLibrary;
        benchmark::RunSpecifiedBenchmarks();
        library = nullptr;
    }
    QV_PluginSettings::setSharedFolderOverride ({});
    benchmark::Shutdown();
    return 0;
}
