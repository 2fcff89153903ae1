#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvia
{
// Draws the frame of `strip` that `proportion` (0 … 1) selects, stretched
// over `destination`. Used by the knobs and the indicator; a strip that
// failed to load draws nothing.
void paintFilmStripFrame (juce::Graphics& g, const juce::Image& strip, juce::Rectangle<int> frameSize,
                          int frameCount, bool horizontal, double proportion, juce::Rectangle<int> destination);
} // namespace quorvia
