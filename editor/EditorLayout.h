#pragma once

// Where everything sits in the window's native 1400 x 1080 canvas. The
// editor shows that canvas scaled by one factor, so this is computed once
// per layout pass in fixed coordinates and never depends on the window's
// shown size. Pure arithmetic: the tests compare it with the layout table.

#include "editor/EditorSize.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace subkarn::editor
{
constexpr int nativeWidth = 1400;
constexpr int nativeHeight = 1080;

// The sizes the layout takes from the pictures (0 x 0 for one that failed
// to decode).
struct PictureSizes
{
    juce::Point<int> pedal { 495, 879 };
    juce::Point<int> circuitLabel1 { 159, 43 };
    juce::Point<int> circuitLabel2 { 155, 43 };
    juce::Point<int> largeKnobFrame { 140, 141 };
    juce::Point<int> smallKnobFrame { 100, 97 };
    juce::Point<int> footswitch { 484, 585 };
    juce::Rectangle<float> logo { 0.0f, 0.0f, 858.0f, 250.0f };
};

struct WindowLayout
{
    juce::Rectangle<int> pedal, circuitLabel1, circuitLabel2;
    juce::Rectangle<int> oct1Knob, oct2Knob, dryKnob, led, footswitch;
    juce::Rectangle<float> logoBox;
    juce::Rectangle<int> logoMenu, presetMenu;
    juce::Rectangle<int> prevButton, nextButton, saveButton, deleteButton, resetButton, randomButton, hqButton;
    juce::Rectangle<int> newsButton, versionLabel;
    juce::Rectangle<int> typeLabel, trackLabel, inLabel, outLabel, mixLabel;
    juce::Rectangle<int> circuitMenu, trackKnob, inKnob, outKnob, mixKnob;
    juce::Rectangle<int> aboutBox;
};

WindowLayout computeWindowLayout (int windowWidth, int windowHeight, const PictureSizes& pictures);

// Where the window's canvas is drawn in an editor of any size: at the
// largest factor that fits it whole, up to the largest pedal, centred on
// whole pixels. Hosts size plug-in windows themselves, off the proportions
// and beyond the pedal's limits too; what is left over is the backdrop's.
struct CanvasPlacement
{
    float scale = 0.5f;
    int x = 0, y = 0;

    juce::Rectangle<float> area() const noexcept
    {
        return { static_cast<float> (x), static_cast<float> (y), nativeWidth * scale, nativeHeight * scale };
    }
};

inline CanvasPlacement placeCanvas (int editorWidth, int editorHeight) noexcept
{
    const auto scale = std::min ({ static_cast<float> (editorWidth) / static_cast<float> (nativeWidth),
                                   static_cast<float> (editorHeight) / static_cast<float> (nativeHeight),
                                   static_cast<float> (maximumWidth) / static_cast<float> (nativeWidth) });
    return { scale, static_cast<int> (std::lround ((static_cast<float> (editorWidth) - nativeWidth * scale) / 2.0f)),
             static_cast<int> (std::lround ((static_cast<float> (editorHeight) - nativeHeight * scale) / 2.0f)) };
}
} // namespace subkarn::editor
