#pragma once

// The level of what a render wrote: how many samples reached full scale,
// which a 16- or 24-bit file cannot hold beyond (they are clipped there),
// and the peak. A float file keeps them; its peak above 0 dBFS is still
// worth knowing before the file goes to a player that clips.

#include <cstdint>
#include <string>

namespace subkarn::render
{
struct OutputLevel
{
    std::int64_t atFullScale = 0; // samples with a magnitude of 1 or more
    float peak = 0.0f; // the largest magnitude

    void add (const float* const* channels, int numChannels, int count) noexcept;

    // The peak in dBFS ("+3.2 dBFS").
    std::string peakText() const;

    // The line to print after the render, or nothing to say: a 16- or
    // 24-bit file that clipped, or a float file whose peak is above full
    // scale. outputGain is the Output Gain as the plug-in shows it.
    std::string report (const std::string& file, bool floatOutput, const std::string& outputGain) const;
};
} // namespace subkarn::render
