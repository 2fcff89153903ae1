#pragma once

#include "engine/dsp/DiodeClipperTable.h"
#include "engine/dsp/OnePoleFilter.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/PolyShifter.h"
#include "engine/dsp/ShaperTable.h"
#include "engine/dsp/StateVariableFilter.h"

#include <array>
#include <cstddef>

// One channel of the modelled octave divider. A heavily low-passed copy of
// the input clocks two toggle flip-flops (one and two octaves down); the
// unfiltered input times those square waves gives the sub-octaves, which are
// shaped by filters at the frequencies of the modelled RC network and mixed
// with the dry signal by one of seven circuits.
struct OctaveVoice
{
    // The circuits by index; their names and what the pedal shows for
    // each are in the parameter table (processor/ParameterTable.h).
    enum Circuit
    {
        circuitDefault = 0,
        circuitSynth = 1,
        circuitRawSynth = 2,
        circuitEnvSynth = 3,
        circuitOctaFilter = 4,
        circuitDrive = 5,
        circuitPoly = 6,
        numCircuits = 7
    };

    double sampleRate = 44100.0;
    int circuit = circuitDefault;

    // Written by the engine: level targets (0..1), tracking cutoff target in
    // Hz, the tracking multiplier and the drive gain.
    OnePoleSmoother dryLevel, oct1Level, oct2Level;
    OnePoleSmoother trackingCutoff;
    float trackingMultiplier = 1.0f;
    double driveGain = 1.0;

    // The coefficients recomputed every sample (tracking filter, envelope
    // sweeps) take their tangent from a fast polynomial, within a few units
    // in the last place of std::tan. Set this to use std::tan instead: the
    // exact reference the fast path is checked against.
    bool exactTangents = false;

    // Divider input chain.
    OnePoleFilter inputFilter;
    StateVariableFilter trackingFilter;
    std::array<OnePoleFilter, 3> dividerFilters {};

    // Flip-flops: never reset, the divider free-runs like the hardware.
    bool aboveThreshold = false;
    bool divider1 = false;
    bool divider1Previous = false;
    bool divider2 = false;

    OnePoleFilter oct1Filter;
    StateVariableFilter oct1Resonator;
    OnePoleFilter oct2Filter;
    StateVariableFilter oct2Resonator;

    float envelope = 0.0f;
    float envelopeAttack = 0.0f;
    float envelopeRelease = 0.0f;

    OnePoleFilter drivePreHighPass, driveLowPass, driveHighPass, driveDcBlock, driveToneLowPass;

    // Base frequencies (Hz) and resonances of the modelled network.
    double inputBase = 0.0;
    std::array<double, 3> dividerBase {};
    double trackingBase = 0.0;
    double trackingQ = 0.0;
    double oct1Base = 0.0;
    double oct1ResonatorBase = 0.0;
    double oct2Base = 0.0;
    double oct2ResonatorBase = 0.0;
    double oct1ResonatorQ = 0.0;
    double oct2ResonatorQ = 0.0;

    PolyShifter poly1, poly2;

    ShaperTable shaper;
    DiodeClipperTable shaperPositive, shaperNegative;

    struct CachedShaper
    {
        double rate = 0.0;
        ShaperTable table;
    };
    std::array<CachedShaper, 2> shaperCache {};
    std::size_t nextCacheSlot = 0;

    OctaveVoice() noexcept;

    // Allocates the Poly buffers and clipper curves unless reserveForSampleRate
    // already sized them for this rate or a higher one.
    void prepare (double newSampleRate);
    void reserveForSampleRate (double maxSampleRate);

    // Solving the clipper takes milliseconds. The engine builds the tables
    // for both of its rates ahead (host rate and HQ rate), so that an HQ
    // switch on the audio thread only copies a finished table.
    void precomputeShaper (double rate);

    void setCircuit (int index) noexcept;

private:
    void buildShaper (double rate);
    const CachedShaper* cachedShaperFor (double rate) const noexcept;

public:
    void setTracking (float trackingNormalised) noexcept;

    float processSample (float x) noexcept;

    // Same results as processSample(s * inputGain) * outputGain per sample,
    // with the circuit chosen once for the block.
    void processBlock (float* samples, int numSamples, float inputGain, float outputGain) noexcept;

    // Two voices (the two channels) over their blocks side by side, sample
    // by sample, with the same results as each voice's processBlock: the
    // two independent chains of filters keep the processor busy where one
    // alone would wait for its own results.
    static void processPair (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                             int numSamples, float inputGain, float outputGain) noexcept;

    // Brings every filter state, the envelope, non-finite smoother states and
    // the Poly buffers back to zero after a NaN or Inf got in; coefficients,
    // sizes and the flip-flops stay. Does not allocate.
    void recoverFromNonFinite() noexcept;
    bool stateIsFinite() const noexcept;

    // Recomputes the network's frequencies and sets every fixed cutoff and
    // resonance for the current circuit (unscaled by the tracking control).
    void updateCircuitCoefficients() noexcept;

    // What a run of samples needs that does not depend on any filter's
    // state: the level smoothers' values, the tracking filter's coefficients
    // and, in Env Synth and Octa Filter, the envelope-swept coefficients.
    // Worked out for a whole run first, so that the filters then run without
    // a tangent or a division between one sample and the next, the tangents
    // of the run two at a time, and a smoother that has settled costs
    // nothing per sample.
    struct ControlRun
    {
        static constexpr int length = 32;
        alignas (16) float dry[length], oct1[length], oct2[length];
        alignas (16) double tracking1[length], tracking2[length], tracking3[length];
        alignas (16) float sweptG[length], sweptOneOverG[length]; // Env Synth's first sub-octave one-pole
        alignas (16) double swept1[length], swept2[length], swept3[length]; // the swept resonator
    };

private:
    double limitResonatorCutoff (const StateVariableFilter& filter, double cutoffHz) const noexcept
    {
        const double limit = sampleRate < 44100.0 ? filter.cutoffLimit : 19000.0;
        if (cutoffHz > limit)
            return limit;
        if (cutoffHz < 1.0)
            return 1.0;
        return cutoffHz;
    }

    template <int C, typename Tangent>
    void controlsAhead (const float* samples, int numSamples, float inputGain, ControlRun& run) noexcept;
    template <typename Tangent>
    void commonAhead (int numSamples, ControlRun& run) noexcept;
    template <int C, typename Tangent>
    void sweepAhead (const float* samples, int numSamples, float inputGain, const float* oct2, ControlRun& run) noexcept;

    // The engine gives both voices the same levels and tracking targets, so
    // their smoothers and tracking coefficients usually run in lockstep; then
    // the second takes the first's instead of working them out again.
    bool sharesControlsWith (const OctaveVoice& other) const noexcept;
    void takeControlsOf (const OctaveVoice& other) noexcept;
    template <typename Tangent>
    void trackingAhead (int numSamples, ControlRun& run) noexcept;
    template <typename Tangent>
    void envSynthAhead (const float* samples, int numSamples, float inputGain, const float* oct2, ControlRun& run) noexcept;
    template <typename Tangent>
    void octaFilterAhead (const float* samples, int numSamples, float inputGain, const float* oct2, ControlRun& run) noexcept;

    template <typename Tangent>
    void sweepEnvSynth (float x, float O2) noexcept;
    template <typename Tangent>
    void sweepOctaFilter (float x, float O2) noexcept;

    template <int C, typename Tangent>
    float processSampleFor (float x) noexcept;
    template <int C>
    void filterRun (float* samples, int numSamples, float inputGain, float outputGain, const ControlRun& run) noexcept;
    template <int C, typename Tangent>
    void processBlockFor (float* samples, int numSamples, float inputGain, float outputGain) noexcept;
    template <int C, typename Tangent>
    static void processPairFor (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                int numSamples, float inputGain, float outputGain) noexcept;
    template <typename Tangent>
    static void processPairWith (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                 int numSamples, float inputGain, float outputGain) noexcept;
    template <typename Tangent>
    float processSampleWith (float x) noexcept;
    template <typename Tangent>
    void processBlockWith (float* samples, int numSamples, float inputGain, float outputGain) noexcept;

    float drive (float s) noexcept;
};
