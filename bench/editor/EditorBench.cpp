// Opening the editor (construction to its first full paint) and one 50 ms
// refresh tick, both on the message thread, with a library of 5000 presets
// in the presets folder. Targets: under 100 ms for the first open in a
// process of a plug-in in a track (case 1 below; take the median of five
// runs of the program: each process has one first open), under 1 ms per
// tick. Pictures and typefaces are decoded once per process, so the first
// open is reported apart from the ones after it.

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

bool anEditorWasOpened = false;

// state.range (0): 0 opens the window of a plug-in never activated (every
// picture decoded during the open); 1 opens it 300 ms after the host
// activated the plug-in, as when the user opens the window of a plug-in
// already in a track (the pictures decoded meanwhile on a thread of their
// own). Only the first open of a process is a first open: run each case in
// a process of its own (--benchmark_filter=FirstEditorOpenInTheProcess/0).
void FirstEditorOpenInTheProcess (benchmark::State& state)
{
    // The plug-in exists before its window is opened: its construction is
    // not part of the open.
    auto& processor = sharedProcessor();
    if (anEditorWasOpened)
    {
        state.SkipWithError ("an editor was opened in this process already: run this case alone");
        return;
    }
    if (state.range (0) == 1)
    {
        processor.prepareToPlay (48000.0, 256);
        juce::Thread::sleep (300);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (openAndPaint (processor));
    anEditorWasOpened = true;
}
BENCHMARK (FirstEditorOpenInTheProcess)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

void EditorOpenToFirstPaint (benchmark::State& state)
{
    anEditorWasOpened = true;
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
    anEditorWasOpened = true;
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
