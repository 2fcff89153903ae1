/*
 * Fills per-sample coefficient arrays for a run of cutoffs: a1, a2 and a3 for a state-variable
 * low-pass, and g and G for a one-pole. Each public run first hands whole groups of samples to a
 * vector kernel. That kernel is four-lane AVX when wideVectorsEnabled() is true, and two-lane SSE2
 * otherwise. The kernel returns the index of the first sample it did not write, and a scalar loop
 * finishes the rest with the per-sample helpers. Inside a kernel, a group whose tangent arguments
 * all lie in the polynomial's range is worked in registers from the ratio n / d. A group with any
 * lane outside that range goes through the scalar helpers whole.
 */
#include "engine/dsp/CoefficientRuns.h"

#include "engine/dsp/OnePoleFilter.h"
#include "engine/dsp/PrewarpTangent.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/dsp/WideVectors.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SUBKARN_RUNS_AVX 1
#else
#define SUBKARN_RUNS_AVX 0
#endif

namespace subkarn::dsp
{
namespace
{
// One sample the plain way (also where an argument leaves the polynomial's
// range, which std::tan then answers).
void stateVariableAt (double cutoff, double piOverSampleRate, double k, double& a1, double& a2, double& a3) noexcept
{
    double n, d;
    // The tangent comes back as a numerator and a denominator, the same split the vector kernels
    // use, so a group that falls back here is formed the same way.
    prewarpTangentRatio (cutoff * piOverSampleRate, n, d);
    StateVariableFilter::coefficientsFromRatio (n, d, k, a1, a2, a3);
}

// A NaN cutoff fails cutoff < limit and becomes limit. The 1e-6 floor keeps the tangent's argument
// above zero. g is the double tangent narrowed to float, and G is then a float division, which the
// vector kernels repeat step for step.
void onePoleAt (float cutoff, float limit, double piOverSampleRate, float& g, float& G) noexcept
{
    float f = cutoff < limit ? cutoff : limit; // std::min (limit, cutoff)
    if (f < 1e-6f)
        f = 1e-6f;
    g = static_cast<float> (prewarpTangent (static_cast<double> (f) * piOverSampleRate));
    G = 1.0f / (1.0f + g);
}

#if SUBKARN_RUNS_AVX
// prewarpTangentRatio in four lanes: false (nothing computed) when any
// argument lies outside the polynomial's range.
__attribute__ ((target ("avx"), always_inline)) inline bool tangentRatio4 (__m256d x, __m256d& numerator,
                                                                           __m256d& denominator) noexcept
{
    // Ordered comparisons are false for NaN, so a NaN lane fails like an out-of-range one.
    // movemask gives one bit per lane, and 15 means all four lanes passed.
    const __m256d inRange = _mm256_and_pd (_mm256_cmp_pd (x, _mm256_setzero_pd(), _CMP_GE_OQ),
                                           _mm256_cmp_pd (x, _mm256_set1_pd (prewarpTangentLimit), _CMP_LE_OQ));
    if (_mm256_movemask_pd (inRange) != 15)
        return false;
    // Past pi/4 the argument is mirrored to pi/2 - x, with that constant in a high and a low part.
    // Because tan(pi/2 - x) = 1 / tan x, numerator and denominator swap places at the end.
    const __m256d reflected = _mm256_cmp_pd (x, _mm256_set1_pd (0.78539816339744830962), _CMP_GT_OQ);
    const __m256d mirrored = _mm256_add_pd (_mm256_sub_pd (_mm256_set1_pd (1.5707963267948965580e+00), x),
                                            _mm256_set1_pd (6.1232339957367658e-17));
    const __m256d r = _mm256_blendv_pd (x, mirrored, reflected);
    // p and q are polynomials in z = r², evaluated by Horner's rule; the ratio r·p / q is the
    // tangent of r.
    const __m256d z = _mm256_mul_pd (r, r);
    __m256d p = _mm256_sub_pd (z, _mm256_set1_pd (990.0));
    p = _mm256_add_pd (_mm256_mul_pd (p, z), _mm256_set1_pd (135135.0));
    p = _mm256_sub_pd (_mm256_mul_pd (p, z), _mm256_set1_pd (4729725.0));
    p = _mm256_add_pd (_mm256_mul_pd (p, z), _mm256_set1_pd (34459425.0));
    __m256d q = _mm256_sub_pd (_mm256_mul_pd (_mm256_set1_pd (45.0), z), _mm256_set1_pd (13860.0));
    q = _mm256_add_pd (_mm256_mul_pd (q, z), _mm256_set1_pd (945945.0));
    q = _mm256_sub_pd (_mm256_mul_pd (q, z), _mm256_set1_pd (16216200.0));
    q = _mm256_add_pd (_mm256_mul_pd (q, z), _mm256_set1_pd (34459425.0));
    const __m256d rp = _mm256_mul_pd (r, p);
    numerator = _mm256_blendv_pd (rp, q, reflected);
    denominator = _mm256_blendv_pd (q, rp, reflected);
    return true;
}

// Returns the index just past the last full group of four, where the caller's scalar loop starts.
// For numSamples = 10 it writes samples 0 to 7 and returns 8.
__attribute__ ((target ("avx"))) int stateVariableAvx (const double* cutoffs, int numSamples, double piOverSampleRate,
                                                       double k, double* a1, double* a2, double* a3) noexcept
{
    const __m256d piOverRate = _mm256_set1_pd (piOverSampleRate);
    const __m256d damping = _mm256_set1_pd (k);
    const __m256d one = _mm256_set1_pd (1.0);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        __m256d n, d;
        if (! tangentRatio4 (_mm256_mul_pd (_mm256_loadu_pd (cutoffs + i), piOverRate), n, d))
        {
            // One bad lane sends all four samples of the group through the scalar helper; a group
            // is never split.
            for (int j = i; j < i + 4; ++j)
                stateVariableAt (cutoffs[j], piOverSampleRate, k, a1[j], a2[j], a3[j]);
            continue;
        }
        const __m256d dd = _mm256_mul_pd (d, d);
        // With g = n / d, a1 = 1 / (1 + g(g + k)), a2 = g·a1 and a3 = g·a2. Multiplying through by
        // d² gives these forms, so one division per lane serves all three and n / d is never
        // formed.
        const __m256d inverse = _mm256_div_pd (one, _mm256_add_pd (dd, _mm256_mul_pd (n, _mm256_add_pd (n, _mm256_mul_pd (damping, d)))));
        _mm256_storeu_pd (a1 + i, _mm256_mul_pd (dd, inverse));
        _mm256_storeu_pd (a2 + i, _mm256_mul_pd (n, _mm256_mul_pd (d, inverse)));
        _mm256_storeu_pd (a3 + i, _mm256_mul_pd (n, _mm256_mul_pd (n, inverse)));
    }
    return i;
}

// Clamps in float before widening, as onePoleAt does. The tangent ratio is worked in double, and
// only g = n / d is narrowed to float before G is formed.
__attribute__ ((target ("avx"))) int onePoleAvx (const float* cutoffs, int numSamples, float limit,
                                                 double piOverSampleRate, float* g, float* G) noexcept
{
    const __m128 limits = _mm_set1_ps (limit), smallest = _mm_set1_ps (1e-6f), one = _mm_set1_ps (1.0f);
    const __m256d piOverRate = _mm256_set1_pd (piOverSampleRate);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        // min (f, limit) as std::min (limit, f); then at least 1e-6.
        const __m128 f = _mm_max_ps (_mm_min_ps (_mm_loadu_ps (cutoffs + i), limits), smallest);
        __m256d n, d;
        if (! tangentRatio4 (_mm256_mul_pd (_mm256_cvtps_pd (f), piOverRate), n, d))
        {
            for (int j = i; j < i + 4; ++j)
                onePoleAt (cutoffs[j], limit, piOverSampleRate, g[j], G[j]);
            continue;
        }
        const __m128 gains = _mm256_cvtpd_ps (_mm256_div_pd (n, d));
        _mm_storeu_ps (g + i, gains);
        _mm_storeu_ps (G + i, _mm_div_ps (one, _mm_add_ps (one, gains)));
    }
    return i;
}
#endif

#if defined(__SSE2__)
// Two lanes per step, so an even numSamples leaves nothing for the scalar tail. The arithmetic is
// the AVX kernel's.
int stateVariableSse2 (const double* cutoffs, int numSamples, double piOverSampleRate, double k, double* a1,
                       double* a2, double* a3) noexcept
{
    const __m128d piOverRate = _mm_set1_pd (piOverSampleRate);
    const __m128d damping = _mm_set1_pd (k);
    const __m128d one = _mm_set1_pd (1.0);
    int i = 0;
    for (; i + 2 <= numSamples; i += 2)
    {
        __m128d n, d;
        // When prewarpTangentRatio2 reports false, both samples of the pair go through
        // stateVariableAt.
        if (! prewarpTangentRatio2 (_mm_mul_pd (_mm_loadu_pd (cutoffs + i), piOverRate), n, d))
        {
            for (int j = i; j < i + 2; ++j)
                stateVariableAt (cutoffs[j], piOverSampleRate, k, a1[j], a2[j], a3[j]);
            continue;
        }
        const __m128d dd = _mm_mul_pd (d, d);
        const __m128d inverse = _mm_div_pd (one, _mm_add_pd (dd, _mm_mul_pd (n, _mm_add_pd (n, _mm_mul_pd (damping, d)))));
        _mm_storeu_pd (a1 + i, _mm_mul_pd (dd, inverse));
        _mm_storeu_pd (a2 + i, _mm_mul_pd (n, _mm_mul_pd (d, inverse)));
        _mm_storeu_pd (a3 + i, _mm_mul_pd (n, _mm_mul_pd (n, inverse)));
    }
    return i;
}

// Groups of four floats, with the tangent in two pairs of doubles: the low pair widens directly,
// and movehl brings the high pair down first. If either pair fails, all four samples are redone by
// onePoleAt. movelh joins the two narrowed halves back in order.
int onePoleSse2 (const float* cutoffs, int numSamples, float limit, double piOverSampleRate, float* g, float* G) noexcept
{
    const __m128 limits = _mm_set1_ps (limit), smallest = _mm_set1_ps (1e-6f), one = _mm_set1_ps (1.0f);
    const __m128d piOverRate = _mm_set1_pd (piOverSampleRate);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 f = _mm_max_ps (_mm_min_ps (_mm_loadu_ps (cutoffs + i), limits), smallest);
        __m128d nLow, dLow, nHigh, dHigh;
        if (! prewarpTangentRatio2 (_mm_mul_pd (_mm_cvtps_pd (f), piOverRate), nLow, dLow)
            || ! prewarpTangentRatio2 (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (f, f)), piOverRate), nHigh, dHigh))
        {
            for (int j = i; j < i + 4; ++j)
                onePoleAt (cutoffs[j], limit, piOverSampleRate, g[j], G[j]);
            continue;
        }
        const __m128 gains = _mm_movelh_ps (_mm_cvtpd_ps (_mm_div_pd (nLow, dLow)), _mm_cvtpd_ps (_mm_div_pd (nHigh, dHigh)));
        _mm_storeu_ps (g + i, gains);
        _mm_storeu_ps (G + i, _mm_div_ps (one, _mm_add_ps (one, gains)));
    }
    return i;
}
#endif
} // namespace

// Without AVX compiled in or enabled, the SSE2 kernel runs. Where neither kernel exists, done
// stays 0 and the loop below covers every sample.
void stateVariableCoefficientsRun (const double* cutoffs, int numSamples, double piOverSampleRate, double k,
                                   double* a1, double* a2, double* a3) noexcept
{
    int done = 0;
#if SUBKARN_RUNS_AVX
    if (wideVectorsEnabled())
        done = stateVariableAvx (cutoffs, numSamples, piOverSampleRate, k, a1, a2, a3);
    else
#endif
#if defined(__SSE2__)
        done = stateVariableSse2 (cutoffs, numSamples, piOverSampleRate, k, a1, a2, a3);
#endif
    for (int i = done; i < numSamples; ++i)
        stateVariableAt (cutoffs[i], piOverSampleRate, k, a1[i], a2[i], a3[i]);
}

// Both kernels step four samples at a time, so at most three are left for the loop; numSamples =
// 35 leaves samples 32 to 34.
void onePoleGainsRun (const float* cutoffs, int numSamples, float limit, double piOverSampleRate, float* g,
                      float* G) noexcept
{
    int done = 0;
#if SUBKARN_RUNS_AVX
    if (wideVectorsEnabled())
        done = onePoleAvx (cutoffs, numSamples, limit, piOverSampleRate, g, G);
    else
#endif
#if defined(__SSE2__)
        done = onePoleSse2 (cutoffs, numSamples, limit, piOverSampleRate, g, G);
#endif
    for (int i = done; i < numSamples; ++i)
        onePoleAt (cutoffs[i], limit, piOverSampleRate, g[i], G[i]);
}
} // namespace subkarn::dsp
