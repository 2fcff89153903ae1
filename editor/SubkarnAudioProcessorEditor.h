#pragma once

// What the host asks for: the pedal window, scaled as one picture to the
// largest size that fits the editor and centred in it, the backdrop around
// it, and the invisible resize corner on top. A 50 ms timer keeps the
// window in step with the processor.

#include "editor/EditorLayout.h"
#include "editor/KeyboardRest.h"
#include "editor/QV_Subkarn_Window.h"
#include "editor/controls/QV_ResizableCornerComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SubkarnAudioProcessor;

class SubkarnAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit SubkarnAudioProcessorEditor (SubkarnAudioProcessor& processor);
    ~SubkarnAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The window's refresh, as the timer runs it.
    void refreshFromProcessor();

    QV_Subkarn_Window& getWindow() noexcept { return *window; }
    quorvia::QV_ResizableCornerComponent& getCorner() noexcept { return *corner; }

    static constexpr int refreshIntervalMs = 50;
    const int cornerSize = 20;

private:
    void timerCallback() override;

    SubkarnAudioProcessor& processor;
    std::unique_ptr<QV_Subkarn_Window> window;
    std::unique_ptr<quorvia::QV_ResizableCornerComponent> corner;
    std::unique_ptr<KeyboardRest> keyboardRest;
    // What hosts see: the limits only, so any frame a host gives within
    // them is filled exactly and reported back as it is.
    juce::ComponentBoundsConstrainer constrainer;
    // What the corner drags with: the limits and the canvas's proportions.
    juce::ComponentBoundsConstrainer cornerConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubkarnAudioProcessorEditor)
};
