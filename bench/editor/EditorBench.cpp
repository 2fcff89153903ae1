// Opening the editor (construction to its first full paint) and one 50 ms
// refresh tick, both on the message thread, with a library of 5000 presets
// in the presets folder. Targets: under 100 ms for the first open in a
// process (take the median of five runs of the program: each process has
// one first open), under 1 ms per tick. Pictures and typefaces are decoded
// once per process, so the first open is reported apart from the ones
// after it.

#include "editor/SubkarnAudioProcessorEditor.h"
#include "processor/SubkarnAudioProcessor.h"
#include "bench/PresetTree.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Image openAndPaint (SubkarnAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    processor.editorBeingDeleted (editor.get());
    return image;
}

SubkarnAudioProcessor& sharedProcessor()
{
    static SubkarnAudioProcessor processor;
    return processor;
}

void FirstEditorOpenInTheProcess (benchmark::State& state)
{
    // The plug-in exists before its window is opened: its construction is
    // not part of the open.
    auto& processor = sharedProcessor();
    for (auto _ : state)
        benchmark::DoNotOptimize (openAndPaint (processor));
}
BENCHMARK (FirstEditorOpenInTheProcess)->Iterations (1)->Unit (benchmark::kMillisecond);

void EditorOpenToFirstPaint (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (openAndPaint (sharedProcessor()));
}
BENCHMARK (EditorOpenToFirstPaint)->Unit (benchmark::kMillisecond);

void RefreshTick (benchmark::State& state)
{
    auto& processor = sharedProcessor();
    std::unique_ptr<SubkarnAudioProcessorEditor> editor (
        dynamic_cast<SubkarnAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    float value = 0.0f;
    for (auto _ : state)
    {
        // A host that automates a knob between ticks, as in playback.
        value = value > 0.9f ? 0.0f : value + 0.01f;
        processor.oct1Parameter->setValue (value);
        editor->refreshFromProcessor();
    }
    processor.editorBeingDeleted (editor.get());
}
BENCHMARK (RefreshTick)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    // The library the editor would list, were it to list it on opening.
    subkarn::bench::PresetTree tree;
    QV_PluginSettings::setSharedFolderOverride (tree.root);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
