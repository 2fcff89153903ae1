#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Two tangents side by side in one register: lane by lane the very
// operations of prewarpTangentRatio, the reflection chosen by a mask instead
// of a branch. Returns false, with nothing computed, when either argument
// lies outside the polynomial's range (or is not a number): the caller then
// takes the scalar path for both.
inline bool prewarpTangentRatio2 (__m128d x, __m128d& numerator, __m128d& denominator) noexcept
{
    const __m128d inRange = _mm_and_pd (_mm_cmpge_pd (x, _mm_setzero_pd()), _mm_cmple_pd (x, _mm_set1_pd (prewarpTangentLimit)));
    if (_mm_movemask_pd (inRange) != 3)
        return false;

    const __m128d reflected = _mm_cmpgt_pd (x, _mm_set1_pd (0.78539816339744830962));
    const __m128d mirrored = _mm_add_pd (_mm_sub_pd (_mm_set1_pd (1.5707963267948965580e+00), x), _mm_set1_pd (6.1232339957367658e-17));
    const __m128d r = _mm_or_pd (_mm_and_pd (reflected, mirrored), _mm_andnot_pd (reflected, x));
    const __m128d z = _mm_mul_pd (r, r);
    const auto c = [] (double v) { return _mm_set1_pd (v); };
    __m128d p = _mm_sub_pd (z, c (990.0));
    p = _mm_add_pd (_mm_mul_pd (p, z), c (135135.0));
    p = _mm_sub_pd (_mm_mul_pd (p, z), c (4729725.0));
    p = _mm_add_pd (_mm_mul_pd (p, z), c (34459425.0));
    __m128d q = _mm_sub_pd (_mm_mul_pd (c (45.0), z), c (13860.0));
    q = _mm_add_pd (_mm_mul_pd (q, z), c (945945.0));
    q = _mm_sub_pd (_mm_mul_pd (q, z), c (16216200.0));
    q = _mm_add_pd (_mm_mul_pd (q, z), c (34459425.0));
    const __m128d rp = _mm_mul_pd (r, p);
    numerator = _mm_or_pd (_mm_and_pd (reflected, q), _mm_andnot_pd (reflected, rp));
    denominator = _mm_or_pd (_mm_and_pd (reflected, rp), _mm_andnot_pd (reflected, q));
    return true;
}
#endif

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
