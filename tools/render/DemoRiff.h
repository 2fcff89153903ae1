#pragma once

// The renderer's built-in input: a short plucked bass riff, generated here,
// so a render and its picture work on any machine without an audio file.

#include <vector>

namespace subkarn::render
{
constexpr double demoSampleRate = 48000.0;

// Mono samples at demoSampleRate, peaking at -6 dBFS.
std::vector<float> makeDemoRiff();
} // namespace subkarn::render
