#pragma once

// The audio a render starts from: a file or the built-in demo riff. A file
// is read no further than it holds: a WAV or AIFF header that promises more
// than the file has (a download cut short, or a made-up size) gives a
// render of what is there and a line saying so, not gigabytes of silence.

#include "tools/render/CommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace subkarn::render
{
struct Source
{
    double sampleRate = 0.0;
    int channels = 0;
    std::int64_t length = 0; // what the render reads: never past the file's end
    std::string title;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::vector<float> demo;

    void read (std::int64_t start, int count, float* const* destination) const;
};

// False, with why, for a path that is missing, a folder or unreadable.
bool isReadableFile (const std::string& path, std::string& why);

// The input of these options, or the demo riff without one. Throws Refusal
// for an input it cannot render; says on stderr when the input is cut
// short.
Source openSource (const Options& options, juce::AudioFormatManager& formats);
} // namespace subkarn::render
