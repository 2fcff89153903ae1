/*
 * Builds and reads a sampled transfer curve of a diode clipper. generate() sweeps the input across
 * its range in equal float steps. It solves each point by Newton's method against a trapezoidal
 * one-pole whose state carries from one point to the next. read() interpolates linearly between
 * neighbouring points.
 */
#include "engine/dsp/DiodeClipperTable.h"

#include <algorithm>
#include <cmath>

int DiodeClipperTable::pointCount() const noexcept
{
    // Truncates toward zero, so a span below 0.01 gives no points and generate() leaves values
    // empty.
    return static_cast<int> ((std::fabs (inputMin) + 1.0 + inputMax) / 0.01);
}

void DiodeClipperTable::reserve()
{
    const int n = pointCount();
    if (n > 0)
        values.reserve (static_cast<std::size_t> (n));
}

void DiodeClipperTable::generate()
{
    // The curve is made at the same prewarped corner as the voice's one-pole
    // limit: 19 kHz, or 0.43 x the rate at low rates. Both constants are the
    // single-precision values widened to double.
    const double w = sampleRate < 44100.0 ? (0.43000000715255737 * sampleRate) * 3.1415927410125732
                                          : 59690.26207923889;
    prewarp = std::tan (w / sampleRate);
    blend = prewarp / (1.0 + prewarp);

    const int n = pointCount();
    values.clear();
    if (n <= 0)
        return;
    values.reserve (static_cast<std::size_t> (n));

    const float lo = static_cast<float> (inputMin);
    const float hi = static_cast<float> (inputMax);
    const float step = (hi - lo) / static_cast<float> (n - 1);
    const double N = emissionCoefficient;
    const double V = thermalVoltage;
    constexpr double tolerance = 9.9999997473787516e-06;

    for (int i = 0; i < n; ++i)
    {
        const double u = static_cast<double> (lo + step * static_cast<float> (i));
        // e is the one-pole's output toward u from the carried state. The loop solves h = e +
        // c·sinh(h / (N·V)), the diode pair's current folded into the capacitor voltage.
        const double e = (u - state) * blend + state;
        const double c = -2.0 * blend * resistance * saturationCurrent;

        double h = 0.0;
        double hNew = 0.0;
        iterationCount = 0;
        for (;;)
        {
            const double F = c * std::sinh (h / N / V) + e - h;
            const double dF = c / N / V * std::cosh (h / N / V) - 1.0;
            hNew = h - F / dF;
            // Up to maxIterations + 1 Newton steps are taken, because the count is tested before
            // it is raised.
            if (std::fabs (hNew - h) < tolerance || iterationCount == maxIterations)
                break; // past the step limit the last iterate is used
            ++iterationCount;
            h = hNew;
        }

        // Trapezoidal state update: the next point starts from 2h - state.
        state = 2.0 * hNew - state;
        values.push_back (static_cast<float> (hNew));
    }
}

float DiodeClipperTable::read (float u) const noexcept
{
    const int L = static_cast<int> (values.size());
    if (L == 0)
        return 0.0f;
    const float lo = static_cast<float> (inputMin);
    const float hi = static_cast<float> (inputMax);
    u = u < lo ? lo : std::min (hi, u);
    const float p = (u - lo) * (static_cast<float> (L - 1) / (hi - lo));
    int i = static_cast<int> (p);
    i = std::clamp (i, 0, L - 1);
    const int j = std::min (i + 1, L - 1);
    const float f = static_cast<float> (static_cast<double> (p) - i);
    const float vi = values[static_cast<std::size_t> (i)];
    const float vj = values[static_cast<std::size_t> (j)];
    // Computes (1 - f)·vi + f·vj. j is held at the last index, so the top of the range never reads
    // past the table.
    return std::fma (f, vj, std::fma (-f, vi, vi));
}
