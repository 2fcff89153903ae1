// The voice over blocks of samples: the engine's path. Results are bit for
// bit those of processSample() one sample at a time (the tests hold both to
// it); only the order in which independent work is done changes.
//
// Each run of up to 32 samples goes in two passes. The first works out
// everything that does not depend on a filter's state (the level smoothers,
// the tracking filter's coefficients from its smoothed cutoff, the envelope
// sweeps of Env Synth and Octa Filter), the tangents and divisions two at a
// time, and nothing at all for a smoother that has settled. The second runs
// the filters with their states held in registers, taking each sample's
// coefficients from the first pass's tables.
#include "engine/dsp/OctaveVoice.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using subkarn::dsp::ExactTangent;
using subkarn::dsp::FastTangent;

// A smoother whose next step would leave it where it is stays there for
// good: every further step is the same computation on the same values.
bool settled (const OnePoleSmoother& s) noexcept
{
    return s.state * s.coef + s.target * s.oneMinusCoef == s.state;
}

void smootherAhead (OnePoleSmoother& s, float* out, int numSamples) noexcept
{
    if (settled (s))
    {
        std::fill (out, out + numSamples, s.state);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        out[i] = s.process();
}

#if defined(__SSE2__)
// Two floats in the low half of a register, and back.
inline __m128 loadTwo (const float* p) noexcept
{
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
}

inline void storeTwo (float* p, __m128 v) noexcept
{
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (v));
}
#endif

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

    const auto scalar = [&f, a1, a2, a3] (int j, double cutoff) noexcept {
        f.cutoff = cutoff;
        f.updateCutoffCoefficients<Tangent>();
        a1[j] = f.a1;
        a2[j] = f.a2;
        a3[j] = f.a3;
    };

#if defined(__SSE2__)
    if constexpr (! Tangent::exact)
    {
        const __m128d piOverRate = _mm_set1_pd (f.piOverSampleRate);
        const __m128d k = _mm_set1_pd (f.k);
        const __m128d one = _mm_set1_pd (1.0);
        for (; i + 2 <= numSamples; i += 2)
        {
            const __m128d cutoff = _mm_loadu_pd (cutoffs + i);
            __m128d n, d;
            if (! subkarn::dsp::prewarpTangentRatio2 (_mm_mul_pd (cutoff, piOverRate), n, d))
            {
                scalar (i, cutoffs[i]);
                scalar (i + 1, cutoffs[i + 1]);
                continue;
            }
            // As updateCutoffCoefficients: inverse = 1 / (d d + n (n + k d)).
            const __m128d dd = _mm_mul_pd (d, d);
            const __m128d inverse = _mm_div_pd (one, _mm_add_pd (dd, _mm_mul_pd (n, _mm_add_pd (n, _mm_mul_pd (k, d)))));
            _mm_storeu_pd (a1 + i, _mm_mul_pd (dd, inverse));
            _mm_storeu_pd (a2 + i, _mm_mul_pd (n, _mm_mul_pd (d, inverse)));
            _mm_storeu_pd (a3 + i, _mm_mul_pd (n, _mm_mul_pd (n, inverse)));
        }
    }
#endif
    for (; i < numSamples; ++i)
        scalar (i, cutoffs[i]);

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

    const auto scalar = [&f, g, G] (int j, float cutoff) noexcept {
        f.appliedSampleRate = 0.0; // past the leading repeats every sample is worked out
        f.setCutoff<Tangent> (cutoff);
        g[j] = f.g;
        G[j] = f.G;
    };

#if defined(__SSE2__)
    if constexpr (! Tangent::exact)
    {
        const float limit = f.sampleRate < 44100.0 ? 0.43f * static_cast<float> (f.sampleRate) : 19000.0f;
        const __m128 limits = _mm_set1_ps (limit);
        const __m128 smallest = _mm_set1_ps (1e-6f);
        const __m128d piOverRate = _mm_set1_pd (f.piOverSampleRate);
        const __m128 one = _mm_set1_ps (1.0f);
        for (; i + 2 <= numSamples; i += 2)
        {
            // clampCutoff: min (limit, f), then at least 1e-6.
            const __m128 c = loadTwo (cutoffs + i);
            const __m128 clamped = _mm_max_ps (_mm_min_ps (c, limits), smallest);
            __m128d n, d;
            if (! subkarn::dsp::prewarpTangentRatio2 (_mm_mul_pd (_mm_cvtps_pd (clamped), piOverRate), n, d))
            {
                scalar (i, cutoffs[i]);
                scalar (i + 1, cutoffs[i + 1]);
                continue;
            }
            const __m128 gains = _mm_cvtpd_ps (_mm_div_pd (n, d));
            const __m128 ones = _mm_div_ps (one, _mm_add_ps (one, gains));
            storeTwo (g + i, gains);
            storeTwo (G + i, ones);
        }
    }
#endif
    for (; i < numSamples; ++i)
        scalar (i, cutoffs[i]);

    const int last = numSamples - 1;
    f.g = g[last];
    f.G = G[last];
    f.appliedCutoff = OnePoleFilter::clampCutoff (cutoffs[last], f.sampleRate);
    f.appliedSampleRate = f.sampleRate;
}

} // namespace

template <typename Tangent>
void OctaveVoice::trackingAhead (int numSamples, ControlRun& run) noexcept
{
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
void OctaveVoice::envSynthAhead (const float* samples, int numSamples, float inputGain, ControlRun& run) noexcept
{
    // The envelope is a chain from sample to sample; what follows from it
    // is not.
    alignas (16) float levels[ControlRun::length];
    float e = envelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i] * inputGain;
        if (std::isnan (e))
            e = 0.0f;
        const float q = x * x;
        if (q > e)
            e = e * envelopeAttack + q * (1.0f - envelopeAttack);
        else
            e = e * envelopeRelease + q * (1.0f - envelopeRelease);
        if (std::isnan (e))
            e = 0.0f;
        levels[i] = e;
    }
    envelope = e;

    alignas (16) float roots[ControlRun::length];
    int i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= numSamples; i += 2)
        storeTwo (roots + i, _mm_sqrt_ps (loadTwo (levels + i)));
#endif
    for (; i < numSamples; ++i)
        roots[i] = std::sqrt (levels[i]);

    alignas (16) float filterCutoffs[ControlRun::length];
    alignas (16) double resonatorCutoffs[ControlRun::length];
    for (int j = 0; j < numSamples; ++j)
    {
        const double d = static_cast<double> (roots[j]) * 16000.0 * static_cast<double> (run.oct2[j]);
        filterCutoffs[j] = static_cast<float> (oct1Base + d);
        resonatorCutoffs[j] = limitResonatorCutoff (oct1Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase)));
    }
    onePoleRun<Tangent> (oct1Filter, filterCutoffs, numSamples, run.sweptG, run.sweptOneOverG);
    resonatorRun<Tangent> (oct1Resonator, oct1ResonatorQ, resonatorCutoffs, numSamples, run.swept1, run.swept2, run.swept3);
}

template <typename Tangent>
void OctaveVoice::octaFilterAhead (const float* samples, int numSamples, float inputGain, ControlRun& run) noexcept
{
    alignas (16) double cutoffs[ControlRun::length];
    float e = envelope;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i] * inputGain;
        if (std::isnan (e))
            e = 0.0f;
        if (x > e)
            e = static_cast<float> (static_cast<double> (e * envelopeAttack)
                                    + static_cast<double> (x) * (1.0 - static_cast<double> (envelopeAttack)));
        else
            e = e * envelopeRelease;
        if (std::isnan (e))
            e = 0.0f;
        const double d = static_cast<double> (e) * 8000.0 * static_cast<double> (run.oct2[i]);
        cutoffs[i] = limitResonatorCutoff (oct2Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase)));
    }
    envelope = e;
    resonatorRun<Tangent> (oct2Resonator, oct2ResonatorQ, cutoffs, numSamples, run.swept1, run.swept2, run.swept3);
}

template <int C, typename Tangent>
void OctaveVoice::controlsAhead (const float* samples, int numSamples, float inputGain, ControlRun& run) noexcept
{
    trackingAhead<Tangent> (numSamples, run);
    smootherAhead (dryLevel, run.dry, numSamples);
    smootherAhead (oct1Level, run.oct1, numSamples);
    smootherAhead (oct2Level, run.oct2, numSamples);
    if constexpr (C == circuitEnvSynth)
        envSynthAhead<Tangent> (samples, numSamples, inputGain, run);
    else if constexpr (C == circuitOctaFilter)
        octaFilterAhead<Tangent> (samples, numSamples, inputGain, run);
}

template <int C>
void OctaveVoice::filterRun (float* samples, int numSamples, float inputGain, float outputGain, const ControlRun& run) noexcept
{
    // Local copies, so that the states stay in registers: the compiler could
    // not keep them there across the stores into `samples` otherwise.
    float in = inputFilter.state, div0 = dividerFilters[0].state, div1 = dividerFilters[1].state,
          div2 = dividerFilters[2].state, f1 = oct1Filter.state, f2 = oct2Filter.state;
    double t1 = trackingFilter.ic1eq, t2 = trackingFilter.ic2eq, tBand = trackingFilter.bandOut, tLow = trackingFilter.lowOut;
    double r1a = oct1Resonator.ic1eq, r1b = oct1Resonator.ic2eq, r1Band = oct1Resonator.bandOut, r1Low = oct1Resonator.lowOut;
    double r2a = oct2Resonator.ic1eq, r2b = oct2Resonator.ic2eq, r2Band = oct2Resonator.bandOut, r2Low = oct2Resonator.lowOut;
    float pre = drivePreHighPass.state, dlp = driveLowPass.state, dhp = driveHighPass.state, dc = driveDcBlock.state,
          tone = driveToneLowPass.state;
    bool above = aboveThreshold, d1 = divider1, d1Previous = divider1Previous, d2 = divider2;

    const auto onePole = [] (const OnePoleFilter& f, float x, float& state) noexcept {
        return OnePoleFilter::lowPassWith (x, f.g, f.G, state);
    };
    const auto resonator = [] (const StateVariableFilter& f, float x, double& s1, double& s2, double& band,
                               double& low) noexcept {
        low = StateVariableFilter::stepWith (static_cast<double> (x), f.a1, f.a2, f.a3, s1, s2, band);
        return static_cast<float> (low);
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i] * inputGain;

        float u = onePole (inputFilter, x, in);
        tLow = StateVariableFilter::stepWith (static_cast<double> (u), run.tracking1[i], run.tracking2[i],
                                              run.tracking3[i], t1, t2, tBand);
        u = static_cast<float> (tLow);
        u = onePole (dividerFilters[0], u, div0);
        u = onePole (dividerFilters[1], u, div1);
        u = onePole (dividerFilters[2], u, div2);

        const bool isAbove = u > 1e-6f;
        if (isAbove && ! above)
            d1 = ! d1;
        above = isAbove;
        const float s1 = d1 ? 1.0f : -1.0f;
        if (d1 && ! d1Previous)
            d2 = ! d2;
        d1Previous = d1;
        const float s2 = d2 ? 1.0f : -1.0f;

        const float D = run.dry[i], O1 = run.oct1[i], O2 = run.oct2[i];

        float o1 = 0.0f;
        if constexpr (C == circuitDefault || C == circuitOctaFilter || C == circuitDrive)
        {
            o1 = resonator (oct1Resonator, onePole (oct1Filter, s1 * x, f1), r1a, r1b, r1Band, r1Low);
        }
        else if constexpr (C == circuitSynth)
        {
            o1 = onePole (oct1Filter, s1 * x, f1);
        }
        else if constexpr (C == circuitEnvSynth)
        {
            const float v = OnePoleFilter::lowPassWith (s1 * x, run.sweptG[i], run.sweptOneOverG[i], f1);
            r1Low = StateVariableFilter::stepWith (static_cast<double> (v), run.swept1[i], run.swept2[i], run.swept3[i], r1a,
                                                   r1b, r1Band);
            o1 = static_cast<float> (r1Low);
        }
        else if constexpr (C == circuitPoly)
        {
            o1 = 2.0f * poly1.process (x);
        }

        float o2 = 0.0f;
        if constexpr (C == circuitDefault || C == circuitSynth || C == circuitRawSynth || C == circuitEnvSynth)
            o2 = resonator (oct2Resonator, -onePole (oct2Filter, s2 * x, f2), r2a, r2b, r2Band, r2Low);
        else if constexpr (C == circuitPoly)
            o2 = 2.0f * onePole (oct2Filter, poly2.process (x), f2);

        float y;
        if constexpr (C == circuitRawSynth)
        {
            y = D * x + O1 * s1 * x + O2 * s2 * x;
        }
        else if constexpr (C == circuitEnvSynth)
        {
            y = D * x + O1 * o1;
        }
        else if constexpr (C == circuitOctaFilter)
        {
            r2Low = StateVariableFilter::stepWith (static_cast<double> (D * x + O1 * o1), run.swept1[i], run.swept2[i],
                                                   run.swept3[i], r2a, r2b, r2Band);
            y = static_cast<float> (r2Low);
        }
        else if constexpr (C == circuitDrive)
        {
            const float s = D * x + O1 * o1;
            float h = s - onePole (drivePreHighPass, s, pre);
            h = static_cast<float> (static_cast<double> (h) * driveGain);
            h = onePole (driveLowPass, h, dlp);
            h = h - onePole (driveHighPass, h, dhp);
            float c = shaper.read (h);
            c = c - onePole (driveDcBlock, c, dc);
            c = onePole (driveToneLowPass, c, tone);
            y = static_cast<float> (static_cast<double> (c * 0.43f) + 0.62999999523162842 * static_cast<double> (s));
        }
        else
        {
            y = D * x + O1 * o1 + O2 * o2;
        }
        samples[i] = y * outputGain;
    }

    inputFilter.state = in;
    dividerFilters[0].state = div0;
    dividerFilters[1].state = div1;
    dividerFilters[2].state = div2;
    oct1Filter.state = f1;
    oct2Filter.state = f2;
    trackingFilter.ic1eq = t1;
    trackingFilter.ic2eq = t2;
    trackingFilter.bandOut = tBand;
    trackingFilter.lowOut = tLow;
    oct1Resonator.ic1eq = r1a;
    oct1Resonator.ic2eq = r1b;
    oct1Resonator.bandOut = r1Band;
    oct1Resonator.lowOut = r1Low;
    oct2Resonator.ic1eq = r2a;
    oct2Resonator.ic2eq = r2b;
    oct2Resonator.bandOut = r2Band;
    oct2Resonator.lowOut = r2Low;
    drivePreHighPass.state = pre;
    driveLowPass.state = dlp;
    driveHighPass.state = dhp;
    driveDcBlock.state = dc;
    driveToneLowPass.state = tone;
    aboveThreshold = above;
    divider1 = d1;
    divider1Previous = d1Previous;
    divider2 = d2;
}

template <int C, typename Tangent>
void OctaveVoice::processBlockFor (float* samples, int numSamples, float inputGain, float outputGain) noexcept
{
    ControlRun run;
    for (int start = 0; start < numSamples; start += ControlRun::length)
    {
        const int n = std::min (ControlRun::length, numSamples - start);
        controlsAhead<C, Tangent> (samples + start, n, inputGain, run);
        filterRun<C> (samples + start, n, inputGain, outputGain, run);
    }
}

template <int C, typename Tangent>
void OctaveVoice::processPairFor (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                  int numSamples, float inputGain, float outputGain) noexcept
{
    ControlRun firstRun, secondRun;
    for (int start = 0; start < numSamples; start += ControlRun::length)
    {
        const int n = std::min (ControlRun::length, numSamples - start);
        first.controlsAhead<C, Tangent> (firstSamples + start, n, inputGain, firstRun);
        second.controlsAhead<C, Tangent> (secondSamples + start, n, inputGain, secondRun);
        first.filterRun<C> (firstSamples + start, n, inputGain, outputGain, firstRun);
        second.filterRun<C> (secondSamples + start, n, inputGain, outputGain, secondRun);
    }
}

template <typename Tangent>
void OctaveVoice::processBlockWith (float* samples, int numSamples, float inputGain, float outputGain) noexcept
{
    switch (circuit)
    {
        case circuitSynth: processBlockFor<circuitSynth, Tangent> (samples, numSamples, inputGain, outputGain); break;
        case circuitRawSynth: processBlockFor<circuitRawSynth, Tangent> (samples, numSamples, inputGain, outputGain); break;
        case circuitEnvSynth: processBlockFor<circuitEnvSynth, Tangent> (samples, numSamples, inputGain, outputGain); break;
        case circuitOctaFilter: processBlockFor<circuitOctaFilter, Tangent> (samples, numSamples, inputGain, outputGain); break;
        case circuitDrive: processBlockFor<circuitDrive, Tangent> (samples, numSamples, inputGain, outputGain); break;
        case circuitPoly: processBlockFor<circuitPoly, Tangent> (samples, numSamples, inputGain, outputGain); break;
        default: processBlockFor<circuitDefault, Tangent> (samples, numSamples, inputGain, outputGain); break;
    }
}

template <typename Tangent>
void OctaveVoice::processPairWith (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                   int numSamples, float inputGain, float outputGain) noexcept
{
    const auto run = [&] (auto circuitConstant) {
        constexpr int C = decltype (circuitConstant)::value;
        processPairFor<C, Tangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    };
    switch (first.circuit)
    {
        case circuitSynth: run (std::integral_constant<int, circuitSynth> {}); break;
        case circuitRawSynth: run (std::integral_constant<int, circuitRawSynth> {}); break;
        case circuitEnvSynth: run (std::integral_constant<int, circuitEnvSynth> {}); break;
        case circuitOctaFilter: run (std::integral_constant<int, circuitOctaFilter> {}); break;
        case circuitDrive: run (std::integral_constant<int, circuitDrive> {}); break;
        case circuitPoly: run (std::integral_constant<int, circuitPoly> {}); break;
        default: run (std::integral_constant<int, circuitDefault> {}); break;
    }
}

void OctaveVoice::processBlock (float* samples, int numSamples, float inputGain, float outputGain) noexcept
{
    if (exactTangents)
        processBlockWith<ExactTangent> (samples, numSamples, inputGain, outputGain);
    else
        processBlockWith<FastTangent> (samples, numSamples, inputGain, outputGain);
}

void OctaveVoice::processPair (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                               int numSamples, float inputGain, float outputGain) noexcept
{
    // Side by side only when both run the same circuit the same way (the
    // engine always switches both together).
    if (first.circuit != second.circuit || first.exactTangents != second.exactTangents)
    {
        first.processBlock (firstSamples, numSamples, inputGain, outputGain);
        second.processBlock (secondSamples, numSamples, inputGain, outputGain);
    }
    else if (first.exactTangents)
    {
        processPairWith<ExactTangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    }
    else
    {
        processPairWith<FastTangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    }
}
