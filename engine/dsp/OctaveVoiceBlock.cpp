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

using subkarn::dsp::ExactTangent;
using subkarn::dsp::FastTangent;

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
    const auto keep = [] (StateVariableFilter& f, double s1, double s2, double band, double low) noexcept {
        f.ic1eq = s1;
        f.ic2eq = s2;
        f.bandOut = StateVariableFilter::guarded (band);
        f.lowOut = low;
    };
    keep (trackingFilter, t1, t2, tBand, tLow);
    if constexpr (C == circuitDefault || C == circuitEnvSynth || C == circuitOctaFilter || C == circuitDrive)
        keep (oct1Resonator, r1a, r1b, r1Band, r1Low);
    if constexpr (C == circuitDefault || C == circuitSynth || C == circuitRawSynth || C == circuitEnvSynth
                  || C == circuitOctaFilter)
        keep (oct2Resonator, r2a, r2b, r2Band, r2Low);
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
