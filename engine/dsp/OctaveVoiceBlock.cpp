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
#include "engine/dsp/OctaveVoiceControls.h"

#include <algorithm>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using subkarn::dsp::ExactTangent;
using subkarn::dsp::FastTangent;

namespace
{
#if defined(__SSE2__)
// Two one-poles side by side (lanes 0 and 1 of a register), for the two
// sub-octave stages of one voice: OnePoleFilter::lowPassWith in each lane.
struct OnePolePair
{
    __m128 g, G, state;

    OnePolePair (const OnePoleFilter& a, const OnePoleFilter& b) noexcept
        : g (_mm_setr_ps (a.g, b.g, 0.0f, 0.0f)), G (_mm_setr_ps (a.G, b.G, 0.0f, 0.0f)),
          state (_mm_setr_ps (a.state, b.state, 0.0f, 0.0f))
    {
    }

    __m128 step (__m128 x) noexcept
    {
        const __m128 y = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (g, x), state), G);
        state = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), y), state);
        return y;
    }
};

// Two state-variable filters side by side: StateVariableFilter::stepWith
// in each lane (band before its guard).
struct ResonatorPair
{
    __m128d c1, c2, c3, s1, s2, band = _mm_setzero_pd(), low = _mm_setzero_pd();

    ResonatorPair (const StateVariableFilter& a, const StateVariableFilter& b) noexcept
        : c1 (_mm_setr_pd (a.a1, b.a1)), c2 (_mm_setr_pd (a.a2, b.a2)), c3 (_mm_setr_pd (a.a3, b.a3)),
          s1 (_mm_setr_pd (a.ic1eq, b.ic1eq)), s2 (_mm_setr_pd (a.ic2eq, b.ic2eq))
    {
    }

    static __m128d guarded (__m128d v) noexcept
    {
        const __m128d guard = _mm_set1_pd (StateVariableFilter::guard);
        return _mm_sub_pd (_mm_add_pd (v, guard), guard);
    }

    __m128d step (__m128d x, __m128d a1, __m128d a2, __m128d a3) noexcept
    {
        const __m128d two = _mm_set1_pd (2.0);
        const __m128d d = _mm_sub_pd (x, s2);
        band = _mm_add_pd (_mm_mul_pd (a1, s1), _mm_mul_pd (a2, d));
        low = _mm_add_pd (_mm_add_pd (s2, _mm_mul_pd (a2, s1)), _mm_mul_pd (a3, d));
        const __m128d n1 = _mm_sub_pd (_mm_mul_pd (two, band), s1);
        const __m128d n2 = _mm_sub_pd (_mm_mul_pd (two, low), s2);
        s1 = guarded (n1);
        s2 = guarded (n2);
        return low = guarded (low);
    }

    void keep (StateVariableFilter& f, int laneIndex) const noexcept
    {
        alignas (16) double v[2];
        _mm_store_pd (v, s1);
        f.ic1eq = v[laneIndex];
        _mm_store_pd (v, s2);
        f.ic2eq = v[laneIndex];
        _mm_store_pd (v, guarded (band));
        f.bandOut = v[laneIndex];
        _mm_store_pd (v, low);
        f.lowOut = v[laneIndex];
    }
};
#endif
} // namespace

template <int C>
void OctaveVoice::filterRun (float* samples, int numSamples, float inputGain, float outputGain, const ControlRun& run) noexcept
{
    // Local copies, so that the states stay in registers: the compiler could
    // not keep them there across the stores into `samples` otherwise.
    float in = inputFilter.state, div0 = dividerFilters[0].state, div1 = dividerFilters[1].state,
          div2 = dividerFilters[2].state, f1 = oct1Filter.state, f2 = oct2Filter.state;
    // The band outputs are kept unguarded here; the last one is guarded
    // into the filter at the end.
    double t1 = trackingFilter.ic1eq, t2 = trackingFilter.ic2eq, tBand = 0.0, tLow = 0.0;
    double r1a = oct1Resonator.ic1eq, r1b = oct1Resonator.ic2eq, r1Band = 0.0, r1Low = 0.0;
    double r2a = oct2Resonator.ic1eq, r2b = oct2Resonator.ic2eq, r2Band = 0.0, r2Low = 0.0;
    float pre = drivePreHighPass.state, dlp = driveLowPass.state, dhp = driveHighPass.state, dc = driveDcBlock.state,
          tone = driveToneLowPass.state;
    bool above = aboveThreshold, d1 = divider1, d1Previous = divider1Previous, d2 = divider2;
    const float shaperLow = static_cast<float> (shaper.rangeLow), shaperHigh = static_cast<float> (shaper.rangeHigh);
    const float shaperScale = static_cast<float> (ShaperTable::size - 1) / (shaperHigh - shaperLow);
    [[maybe_unused]] float driveInput[ControlRun::length];

    // Where a circuit hears both sub-octave paths, their one-poles share a
    // register, and so do their resonators.
#if defined(__SSE2__)
    constexpr bool paired = C == circuitDefault || C == circuitSynth || C == circuitEnvSynth;
    OnePolePair subs (oct1Filter, oct2Filter);
    ResonatorPair resonators (oct1Resonator, oct2Resonator);
#else
    constexpr bool paired = false;
#endif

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

        // Branches on purpose: the flip-flops toggle a few times a period,
        // so the processor predicts them, and the sub-octave paths go on
        // with the signs they had instead of waiting for the divider chain.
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

        float o1 = 0.0f, o2 = 0.0f;
#if defined(__SSE2__)
        if constexpr (paired)
        {
            if constexpr (C == circuitEnvSynth)
            {
                // This sample's swept gains for the first sub-octave's stage.
                subs.g = _mm_move_ss (subs.g, _mm_set_ss (run.sweptG[i]));
                subs.G = _mm_move_ss (subs.G, _mm_set_ss (run.sweptOneOverG[i]));
            }
            // The second sub-octave is negated before its resonator.
            const __m128 f = subs.step (_mm_setr_ps (s1 * x, s2 * x, 0.0f, 0.0f));
            const __m128 negated = _mm_xor_ps (f, _mm_setr_ps (0.0f, -0.0f, 0.0f, 0.0f));
            __m128d r;
            if constexpr (C == circuitEnvSynth)
                r = resonators.step (_mm_cvtps_pd (negated), _mm_loadl_pd (resonators.c1, run.swept1 + i),
                                     _mm_loadl_pd (resonators.c2, run.swept2 + i), _mm_loadl_pd (resonators.c3, run.swept3 + i));
            else
                r = resonators.step (_mm_cvtps_pd (negated), resonators.c1, resonators.c2, resonators.c3);
            const __m128 both = _mm_cvtpd_ps (r);
            o1 = C == circuitSynth ? _mm_cvtss_f32 (f) : _mm_cvtss_f32 (both);
            o2 = _mm_cvtss_f32 (_mm_shuffle_ps (both, both, 1));
        }
#endif
        if constexpr (! paired)
        {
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
                r1Low = StateVariableFilter::stepWith (static_cast<double> (v), run.swept1[i], run.swept2[i], run.swept3[i],
                                                       r1a, r1b, r1Band);
                o1 = static_cast<float> (r1Low);
            }
            else if constexpr (C == circuitPoly)
            {
                o1 = 2.0f * poly1.process (x);
            }

            if constexpr (C == circuitDefault || C == circuitSynth || C == circuitRawSynth || C == circuitEnvSynth)
                o2 = resonator (oct2Resonator, -onePole (oct2Filter, s2 * x, f2), r2a, r2b, r2Band, r2Low);
            else if constexpr (C == circuitPoly)
                o2 = 2.0f * onePole (oct2Filter, poly2.process (x), f2);
        }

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
            driveInput[i] = D * x + O1 * o1;
            continue; // the drive stage follows in a loop of its own
        }
        else
        {
            y = D * x + O1 * o1 + O2 * o2;
        }
        samples[i] = y * outputGain;
    }

    // Drive: the stage after the divider and the first sub-octave runs over
    // the whole run in a second loop. One sample's way through both is long,
    // and in one loop the processor could hardly start the next sample before
    // the last one got through; in two, the samples overlap in each.
    if constexpr (C == circuitDrive)
        for (int i = 0; i < numSamples; ++i)
        {
            const float s = driveInput[i];
            float h = s - onePole (drivePreHighPass, s, pre);
            h = static_cast<float> (static_cast<double> (h) * driveGain);
            h = onePole (driveLowPass, h, dlp);
            h = h - onePole (driveHighPass, h, dhp);
            float c = shaper.readScaled (h, shaperLow, shaperHigh, shaperScale);
            c = c - onePole (driveDcBlock, c, dc);
            c = onePole (driveToneLowPass, c, tone);
            const float y = static_cast<float> (static_cast<double> (c * 0.43f) + 0.62999999523162842 * static_cast<double> (s));
            samples[i] = y * outputGain;
        }

#if defined(__SSE2__)
    if constexpr (paired)
    {
        f1 = _mm_cvtss_f32 (subs.state);
        f2 = _mm_cvtss_f32 (_mm_shuffle_ps (subs.state, subs.state, 1));
    }
#endif
    inputFilter.state = in;
    dividerFilters[0].state = div0;
    dividerFilters[1].state = div1;
    dividerFilters[2].state = div2;
    oct1Filter.state = f1;
    oct2Filter.state = f2;
    const auto keep = [] (StateVariableFilter& f, double s1, double s2, double band, double low) noexcept {
        f.ic1eq = s1;
        f.ic2eq = s2;
        f.bandOut = StateVariableFilter::guarded (band);
        f.lowOut = low;
    };
    keep (trackingFilter, t1, t2, tBand, tLow);
    constexpr bool runsFirstResonator = C == circuitDefault || C == circuitEnvSynth || C == circuitOctaFilter || C == circuitDrive;
    constexpr bool runsSecondResonator = C == circuitDefault || C == circuitSynth || C == circuitRawSynth
                                         || C == circuitEnvSynth || C == circuitOctaFilter;
#if defined(__SSE2__)
    if constexpr (paired)
    {
        if constexpr (runsFirstResonator)
            resonators.keep (oct1Resonator, 0);
        resonators.keep (oct2Resonator, 1);
    }
    else
#endif
    {
        if constexpr (runsFirstResonator)
            keep (oct1Resonator, r1a, r1b, r1Band, r1Low);
        if constexpr (runsSecondResonator)
            keep (oct2Resonator, r2a, r2b, r2Band, r2Low);
    }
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

void OctaveVoice::processBlock (float* samples, int numSamples, float inputGain, float outputGain) noexcept
{
    if (exactTangents)
        processBlockWith<ExactTangent> (samples, numSamples, inputGain, outputGain);
    else
        processBlockWith<FastTangent> (samples, numSamples, inputGain, outputGain);
}
