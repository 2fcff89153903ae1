/*
 * Provides the test signals: sine() gives sample n of a sine, and steadyStatePeak() drives a
 * per-sample process with it and reports the largest output magnitude once start-up transients are
 * past.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace dsptest
{
constexpr double pi = 3.14159265358979323846;

inline float sine (double frequency, double sampleRate, long n, double amplitude = 1.0)
{
    return static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (n) / sampleRate));
}

// Feeds a sine through `process`, lets it settle, then returns the peak
// magnitude over the following `measureSeconds`.
inline double steadyStatePeak (const std::function<float (float)>& process, double frequency, double sampleRate,
                               double settleSeconds = 1.0, double measureSeconds = 0.5)
{
    // Both spans are truncated to whole samples; the defaults at 48000 Hz settle for 48000 samples
    // and measure 24000.
    const long settle = static_cast<long> (settleSeconds * sampleRate);
    const long measure = static_cast<long> (measureSeconds * sampleRate);
    double peak = 0.0;
    for (long n = 0; n < settle + measure; ++n)
    {
        const float y = process (sine (frequency, sampleRate, n));
        if (n >= settle)
            peak = std::max (peak, std::fabs (static_cast<double> (y)));
    }
    return peak;
}
} // namespace dsptest
