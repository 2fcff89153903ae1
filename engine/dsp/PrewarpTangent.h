#pragma once

#include <cmath>

// The tangent of the bilinear prewarp, tan(pi * f / fs), for the filter
// coefficients the voice recomputes every sample. Cutoffs are limited to
// 19 kHz (0.43 of the rate below 44.1 kHz), so the argument never leaves
// 0 ... pi * 19000 / 44100 = 1.3535; on that range this is within a few
// units in the last place of std::tan, at a fraction of its cost.
//
// Below pi / 4, tan r = r P(r^2) / Q(r^2), the [9/8] Pade approximant that
// Lambert's continued fraction tan r = r / (1 - r^2 / (3 - r^2 / (5 - ...)))
// gives when cut after its ninth level; its relative error there is below
// 1e-18, and its coefficients are integers, exact in a double. Above pi / 4,
// tan x = 1 / tan r with r = pi / 2 - x, taken exactly in two parts: the
// same polynomials, numerator and denominator swapped. One division either
// way. Within about 3 units in the last place of the true tangent (the
// tests check it against std::tan on a dense grid).
namespace subkarn::dsp
{
constexpr double prewarpTangentLimit = 1.36;

// tan x as numerator / denominator, for callers that fold the division
// into one of their own.
inline void prewarpTangentRatio (double x, double& numerator, double& denominator) noexcept
{
    constexpr double quarterPi = 0.78539816339744830962;
    // pi / 2 in two parts; halfPiHigh - x is exact for x in [pi / 4, pi / 2]
    // (the operands are within a factor of two of each other).
    constexpr double halfPiHigh = 1.5707963267948965580e+00;
    constexpr double halfPiLow = 6.1232339957367658e-17;

    if (! (x >= 0.0 && x <= prewarpTangentLimit))
    {
        numerator = std::tan (x); // never for the voice's cutoffs; kept exact
        denominator = 1.0;
        return;
    }

    const bool reflected = x > quarterPi;
    const double r = reflected ? (halfPiHigh - x) + halfPiLow : x;
    const double z = r * r;
    const double p = (((z - 990.0) * z + 135135.0) * z - 4729725.0) * z + 34459425.0;
    const double q = (((45.0 * z - 13860.0) * z + 945945.0) * z - 16216200.0) * z + 34459425.0;
    const double rp = r * p;
    numerator = reflected ? q : rp;
    denominator = reflected ? rp : q;
}

inline double prewarpTangent (double x) noexcept
{
    double numerator, denominator;
    prewarpTangentRatio (x, numerator, denominator);
    return numerator / denominator;
}

// How a filter evaluates its prewarp where it recomputes coefficients
// every sample: with the fast tangent above (the engine), or with std::tan
// exactly as written (the reference the fast path is checked against).
struct FastTangent
{
    static constexpr bool exact = false;
};

struct ExactTangent
{
    static constexpr bool exact = true;
};
} // namespace subkarn::dsp
