#pragma once

// The first pass of the voice's block paths (OctaveVoiceBlock.cpp for one
// voice, OctaveVoicePair.cpp for the two channels side by side): everything
// a run of samples needs that does not depend on a filter's state, worked
// out ahead of the filters. Included by those two sources only.
#include "engine/dsp/CoefficientRuns.h"
#include "engine/dsp/OctaveVoice.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace subkarn::dsp
{

// A smoother whose next step would leave it where it is stays there for
// good: every further step is the same computation on the same values.
inline bool settled (const OnePoleSmoother& s) noexcept
{
    return s.state * s.coef + s.target * s.oneMinusCoef == s.state;
}

inline void smootherAhead (OnePoleSmoother& s, float* out, int numSamples) noexcept
{
    if (settled (s))
    {
        std::fill (out, out + numSamples, s.state);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        out[i] = s.process();
}

// A state-variable filter given a new cutoff (and q) every sample, as
// setCutoffAndQ would be: the coefficients of each sample into a1..a3, and
// the filter left as the last call would leave it. A cutoff that repeats the
// filter's own keeps the coefficients it has (as setCutoffAndQ skips it).
template <typename Tangent>
void resonatorRun (StateVariableFilter& f, double q, const double* cutoffs, int numSamples, double* a1, double* a2,
                   double* a3) noexcept
{
    const bool sameQ = f.coefficientsValid && StateVariableFilter::sameBits (q, f.q);
    int i = 0;
    if (sameQ)
        for (; i < numSamples && StateVariableFilter::sameBits (cutoffs[i], f.cutoff); ++i)
        {
            a1[i] = f.a1;
            a2[i] = f.a2;
            a3[i] = f.a3;
        }
    if (i == numSamples)
        return;

    if (! sameQ)
    {
        f.q = q;
        f.k = 1.0 / q;
    }

    if constexpr (Tangent::exact)
    {
        for (int j = i; j < numSamples; ++j)
        {
            f.cutoff = cutoffs[j];
            f.updateCutoffCoefficients<Tangent>();
            a1[j] = f.a1;
            a2[j] = f.a2;
            a3[j] = f.a3;
        }
    }
    else
    {
        stateVariableCoefficientsRun (cutoffs + i, numSamples - i, f.piOverSampleRate, f.k, a1 + i, a2 + i, a3 + i);
    }

    const int last = numSamples - 1;
    f.cutoff = cutoffs[last];
    f.a1 = a1[last];
    f.a2 = a2[last];
    f.a3 = a3[last];
    f.m0 = 0.0;
    f.m1 = 0.0;
    f.m2 = 1.0;
    f.coefficientsValid = true;
}

// A one-pole given a new cutoff every sample, as setCutoff<Tangent> would
// be: g and G of each sample, the filter left as the last call leaves it.
template <typename Tangent>
void onePoleRun (OnePoleFilter& f, const float* cutoffs, int numSamples, float* g, float* G) noexcept
{
    int i = 0;
    // A repeat of the cutoff the gains were made for keeps them (they may
    // have come from std::tan when the circuit was set).
    if (f.sampleRate == f.appliedSampleRate)
        for (; i < numSamples && OnePoleFilter::clampCutoff (cutoffs[i], f.sampleRate) == f.appliedCutoff; ++i)
        {
            g[i] = f.g;
            G[i] = f.G;
        }
    if (i == numSamples)
        return;

    if constexpr (Tangent::exact)
    {
        for (int j = i; j < numSamples; ++j)
        {
            f.appliedSampleRate = 0.0; // past the leading repeats every sample is worked out
            f.setCutoff<Tangent> (cutoffs[j]);
            g[j] = f.g;
            G[j] = f.G;
        }
    }
    else
    {
        const float limit = f.sampleRate < 44100.0 ? 0.43f * static_cast<float> (f.sampleRate) : 19000.0f;
        onePoleGainsRun (cutoffs + i, numSamples - i, limit, f.piOverSampleRate, g + i, G + i);
    }

    const int last = numSamples - 1;
    f.g = g[last];
    f.G = G[last];
    f.appliedCutoff = OnePoleFilter::clampCutoff (cutoffs[last], f.sampleRate);
    f.appliedSampleRate = f.sampleRate;
}

} // namespace subkarn::dsp

template <typename Tangent>
void OctaveVoice::trackingAhead (int numSamples, ControlRun& run) noexcept
{
    using namespace subkarn::dsp;
    StateVariableFilter& f = trackingFilter;
    const double limit = sampleRate < 44100.0 ? f.cutoffLimit : 19000.0;
    const auto limited = [limit] (double c) noexcept { return c > limit ? limit : (c < 1.0 ? 1.0 : c); };

    if (settled (trackingCutoff))
    {
        f.setCutoffAndQ<Tangent> (limited (static_cast<double> (trackingCutoff.state)), f.q);
        std::fill (run.tracking1, run.tracking1 + numSamples, f.a1);
        std::fill (run.tracking2, run.tracking2 + numSamples, f.a2);
        std::fill (run.tracking3, run.tracking3 + numSamples, f.a3);
        return;
    }

    alignas (16) double cutoffs[ControlRun::length];
    for (int i = 0; i < numSamples; ++i)
        cutoffs[i] = limited (static_cast<double> (trackingCutoff.process()));
    resonatorRun<Tangent> (f, f.q, cutoffs, numSamples, run.tracking1, run.tracking2, run.tracking3);
}

template <typename Tangent>
void OctaveVoice::envSynthAhead (const float* samples, int numSamples, float inputGain, const float* oct2, ControlRun& run) noexcept
{
    using namespace subkarn::dsp;
    // The envelope is a chain from sample to sample; what follows from it
    // is not.
    alignas (16) float levels[ControlRun::length];
    float e = envelope;
    const float attackRest = 1.0f - envelopeAttack, releaseRest = 1.0f - envelopeRelease;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i] * inputGain;
        if (std::isnan (e))
            e = 0.0f;
        // Both ways worked out and one kept: the choice follows the signal
        // and would defeat a branch predictor.
        const float q = x * x;
        const float rising = e * envelopeAttack + q * attackRest;
        const float falling = e * envelopeRelease + q * releaseRest;
        e = q > e ? rising : falling;
        if (std::isnan (e))
            e = 0.0f;
        levels[i] = e;
    }
    envelope = e;

    alignas (16) float roots[ControlRun::length];
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= numSamples; i += 4)
        _mm_store_ps (roots + i, _mm_sqrt_ps (_mm_load_ps (levels + i)));
#endif
    for (; i < numSamples; ++i)
        roots[i] = std::sqrt (levels[i]);

    alignas (16) float filterCutoffs[ControlRun::length];
    alignas (16) double resonatorCutoffs[ControlRun::length];
    for (int j = 0; j < numSamples; ++j)
    {
        const double d = static_cast<double> (roots[j]) * 16000.0 * static_cast<double> (oct2[j]);
        filterCutoffs[j] = static_cast<float> (oct1Base + d);
        resonatorCutoffs[j] = limitResonatorCutoff (oct1Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase)));
    }
    onePoleRun<Tangent> (oct1Filter, filterCutoffs, numSamples, run.sweptG, run.sweptOneOverG);
    resonatorRun<Tangent> (oct1Resonator, oct1ResonatorQ, resonatorCutoffs, numSamples, run.swept1, run.swept2, run.swept3);
}

template <typename Tangent>
void OctaveVoice::octaFilterAhead (const float* samples, int numSamples, float inputGain, const float* oct2, ControlRun& run) noexcept
{
    using namespace subkarn::dsp;
    alignas (16) double cutoffs[ControlRun::length];
    float e = envelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i] * inputGain;
        if (std::isnan (e))
            e = 0.0f;
        const float rising = static_cast<float> (static_cast<double> (e * envelopeAttack)
                                                 + static_cast<double> (x) * (1.0 - static_cast<double> (envelopeAttack)));
        const float falling = e * envelopeRelease;
        e = x > e ? rising : falling;
        if (std::isnan (e))
            e = 0.0f;
        const double d = static_cast<double> (e) * 8000.0 * static_cast<double> (oct2[i]);
        cutoffs[i] = limitResonatorCutoff (oct2Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase)));
    }
    envelope = e;
    resonatorRun<Tangent> (oct2Resonator, oct2ResonatorQ, cutoffs, numSamples, run.swept1, run.swept2, run.swept3);
}

template <typename Tangent>
void OctaveVoice::commonAhead (int numSamples, ControlRun& run) noexcept
{
    using namespace subkarn::dsp;
    trackingAhead<Tangent> (numSamples, run);
    smootherAhead (dryLevel, run.dry, numSamples);
    smootherAhead (oct1Level, run.oct1, numSamples);
    smootherAhead (oct2Level, run.oct2, numSamples);
}

template <int C, typename Tangent>
void OctaveVoice::sweepAhead (const float* samples, int numSamples, float inputGain, const float* oct2,
                              ControlRun& run) noexcept
{
    if constexpr (C == circuitEnvSynth)
        envSynthAhead<Tangent> (samples, numSamples, inputGain, oct2, run);
    else if constexpr (C == circuitOctaFilter)
        octaFilterAhead<Tangent> (samples, numSamples, inputGain, oct2, run);
}

template <int C, typename Tangent>
void OctaveVoice::controlsAhead (const float* samples, int numSamples, float inputGain, ControlRun& run) noexcept
{
    commonAhead<Tangent> (numSamples, run);
    sweepAhead<C, Tangent> (samples, numSamples, inputGain, run.oct2, run);
}
