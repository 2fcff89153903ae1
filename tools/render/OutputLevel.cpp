/*
 * Accumulates, over the blocks a render writes, the count of samples with magnitude at least 1 and
 * the largest magnitude. report turns these into a line: for float output only a peak above 1
 * counts, and for fixed-point output any full-scale sample does.
 */
#include "tools/render/OutputLevel.h"

#include <cmath>
#include <cstdio>

namespace subkarn::render
{
void OutputLevel::add (const float* const* channels, int numChannels, int count) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < count; ++i)
        {
            const auto magnitude = std::abs (channels[c][i]);
            // Channels are counted separately, so a stereo frame at full scale in both channels
            // adds 2.
            if (magnitude >= 1.0f)
                ++atFullScale;
            if (magnitude > peak)
                peak = magnitude;
        }
}

std::string OutputLevel::peakText() const
{
    char text[32];
    // Silence prints -200.0 dBFS instead of taking the log of zero.
    std::snprintf (text, sizeof (text), "%+.1f dBFS", peak > 0.0f ? 20.0 * std::log10 (static_cast<double> (peak)) : -200.0);
    return text;
}

std::string OutputLevel::report (const std::string& file, bool floatOutput, const std::string& outputGain) const
{
    if (floatOutput)
    {
        if (peak <= 1.0f)
            return {};
        return file + " peaks at " + peakText() + ", above full scale; the float file keeps it, a player or a 16/24-bit copy would clip ("
               + std::to_string (atFullScale) + " samples)";
    }
    if (atFullScale == 0)
        return {};

    char needed[32];
    // For example, a peak of 1.2 gives 20·log10(1.2) + 0.1 ≈ 1.7 dB. A peak of exactly 1.0 needs
    // 0.1 dB.
    std::snprintf (needed, sizeof (needed), "%.1f", peak > 1.0f ? 20.0 * std::log10 (static_cast<double> (peak)) + 0.1 : 0.1);
    return file + " clipped: " + std::to_string (atFullScale) + " samples at or beyond full scale, peak " + peakText()
           + "; --float keeps them, or --ogain lowers them (now " + outputGain + "; the peak needs " + needed + " dB less)";
}
} // namespace subkarn::render
