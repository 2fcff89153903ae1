#pragma once

// The picture of a render: the input's spectrogram above the output's, on a
// logarithmic frequency axis from 20 Hz to 2 kHz (where the sub-octaves
// live), time across, both on one level scale so they compare.

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace subkarn::render
{
constexpr int spectrogramWidth = 1200;
constexpr int spectrogramHeight = 800;

// Mono signals at `sampleRate`; the output is already aligned with the input.
juce::Image drawSpectrograms (const std::vector<float>& input, const std::vector<float>& output, double sampleRate,
                              const std::string& inputTitle, const std::string& outputTitle);
} // namespace subkarn::render
