/*
 * Synthesises the demo riff. Each table note becomes a sum of decaying harmonics under a gated
 * envelope, added into a double-precision mix at the note's start time. The finished mix is then
 * scaled so its largest magnitude is 0.5 and converted to float.
 */
#include "tools/render/DemoRiff.h"

#include <algorithm>
#include <cmath>

namespace subkarn::render
{
namespace
{
struct Note
{
    double hz;
    double beats; // eighth notes
};

// E1 (41 Hz) up to G3 (196 Hz) and back down: the divider's whole working
// range in a few bars.
constexpr Note riff[] = {
    { 41.20, 1 },
    { 41.20, 1 },
    { 49.00, 1 },
    { 55.00, 1 },
    { 41.20, 1 },
    { 82.41, 1 },
    { 73.42, 1 },
    { 61.74, 1 },
    { 55.00, 1 },
    { 55.00, 1 },
    { 65.41, 1 },
    { 73.42, 1 },
    { 82.41, 1 },
    { 98.00, 1 },
    { 110.0, 1 },
    { 123.47, 1 },
    { 130.81, 1 },
    { 146.83, 1 },
    { 164.81, 1 },
    { 196.00, 2 },
    { 82.41, 1 },
    { 61.74, 1 },
    { 55.00, 1 },
    { 41.20, 4 },
};

constexpr double eighthSeconds = 0.3; // 100 beats per minute
constexpr double gateFraction = 0.9;
constexpr double attackSeconds = 0.004;
constexpr double releaseSeconds = 0.025;
constexpr double pi = 3.14159265358979323846;
} // namespace

std::vector<float> makeDemoRiff()
{
    double totalBeats = 0.0;
    for (const auto& n : riff)
        totalBeats += n.beats;
    // The riff totals 28 eighths, so 28 × 0.3 = 8.4 s. The added 0.5 s gives 8.9 s, or 427200
    // samples, which leaves room for the last note's release.
    const auto length = static_cast<size_t> ((totalBeats * eighthSeconds + 0.5) * demoSampleRate);
    std::vector<double> mix (length, 0.0);

    double start = 0.0;
    for (const auto& n : riff)
    {
        // One eighth sounds for 0.3 × 0.9 = 0.27 s. With its 0.025 s release that is 14160 samples
        // at 48 kHz.
        const auto gate = n.beats * eighthSeconds * gateFraction;
        const auto first = static_cast<size_t> (start * demoSampleRate);
        const auto count = static_cast<size_t> ((gate + releaseSeconds) * demoSampleRate);
        for (size_t i = 0; i < count && first + i < length; ++i)
        {
            const auto t = static_cast<double> (i) / demoSampleRate;
            // A plucked string, roughly: bright at the attack, the upper
            // harmonics dying away faster than the fundamental.
            double s = 0.0;
            // At most 12 harmonics, each kept below 0.45 of the sample rate. Harmonic k has
            // amplitude 1/k and decays at 1.5 + 1.4k per second: 2.9 for k = 1, 18.3 for k = 12.
            for (int k = 1; k <= 12 && k * n.hz < 0.45 * demoSampleRate; ++k)
                s += std::sin (2.0 * pi * k * n.hz * t) * std::exp (-t * (1.5 + 1.4 * k)) / k;
            double envelope = std::exp (-t * 1.2);
            // A raised-cosine fade-in over the first 192 samples.
            if (t < attackSeconds)
                envelope *= 0.5 - 0.5 * std::cos (pi * t / attackSeconds);
            // After the gate, a half cosine falls from 1 to 0 over the release. The min holds the
            // envelope at 0 past it.
            if (t > gate)
                envelope *= 0.5 + 0.5 * std::cos (pi * std::min (1.0, (t - gate) / releaseSeconds));
            mix[first + i] += s * envelope;
        }
        // Start advances by the whole note, not the gate. Gate plus release is 0.27b + 0.025 s,
        // which is below 0.3b s for every b ≥ 1, so notes never overlap.
        start += n.beats * eighthSeconds;
    }

    double peak = 0.0;
    for (auto v : mix)
        peak = std::max (peak, std::abs (v));
    // Scaling the peak to 0.5 gives 20·log10(0.5) ≈ -6 dBFS. An all-silent mix gets gain 0 rather
    // than a division by zero.
    const auto gain = peak > 0.0 ? 0.5 / peak : 0.0;

    std::vector<float> out (length);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<float> (mix[i] * gain);
    return out;
}
} // namespace subkarn::render
