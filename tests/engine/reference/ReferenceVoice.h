#pragma once

#include "engine/dsp/ShaperTable.h"

#include <array>
#include <vector>

// The octave voice as it sounded before any speed work, written plainly:
// one sample at a time, one filter at a time, every per-sample coefficient
// recomputed where the engine recomputed it, with the same single- and
// double-precision steps and the same fast prewarp tangent. It shares no
// per-sample code with the engine, so that the engine's fast paths are
// measured against it and not against themselves.
namespace subkarn::reference
{
// tan x for 0 <= x <= 1.36 as the engine has always evaluated it for its
// per-sample coefficients: numerator and denominator of a [9/8] Pade
// approximant, reflected about pi / 4.
void tangentRatio (double x, double& numerator, double& denominator) noexcept;

struct OnePole
{
    double rate = 44100.0;
    float state = 0.0f, g = 0.0f, G = 1.0f;
    float appliedCutoff = -1.0f;
    double appliedRate = 0.0;

    // exact: std::tan (fixed cutoffs); otherwise the fast tangent (swept).
    void setCutoff (float hz, bool exact = true) noexcept;
    float lowPass (float x) noexcept;
};

struct StateVariable
{
    double rate = 44100.0;
    double ic1 = 0.0, ic2 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, k = 1.0;

    double limit() const noexcept { return 0.43000000715255737 * rate; }
    void setExact (double cutoff, double q) noexcept; // std::tan
    void setFast (double cutoff) noexcept; // the fast tangent, k kept
    float lowPass (float x) noexcept;
};

struct Smoother
{
    float coef = 0.0f, oneMinusCoef = 0.0f, state = 0.0f, target = 0.0f;
    void prepare (double rate) noexcept;
    float next() noexcept;
};

struct Shifter
{
    int length = 0, position = 0, offset = 0, fade = 0;
    float step = 0.0f, readRate = 0.5f, fadeFraction = 1.0f;
    std::vector<float> buffer;

    void prepare (double rate, double milliseconds);
    float process (float x) noexcept;
};

struct Voice
{
    double rate = 44100.0;
    int circuit = 0;
    Smoother dry, oct1, oct2, tracking;
    float trackingMultiplier = 1.0f;
    double driveGain = 1.0;

    OnePole input, divider[3], oct1Filter, oct2Filter;
    StateVariable trackingFilter, oct1Resonator, oct2Resonator;
    OnePole preHighPass, driveLowPass, driveHighPass, dcBlock, toneLowPass;
    ShaperTable shaper;
    Shifter poly1, poly2;

    bool above = false, divider1 = false, divider1Previous = false, divider2 = false;
    float envelope = 0.0f, attack = 0.0f, release = 0.0f;

    double inputBase = 0.0, trackingQ = 0.0, oct1Base = 0.0, oct1ResonatorBase = 0.0, oct1ResonatorQ = 0.0;
    double oct2Base = 0.0, oct2ResonatorBase = 0.0, oct2ResonatorQ = 0.0;
    std::array<double, 3> dividerBase {};

    void prepare (double sampleRate, int circuitIndex);
    void setTracking (float t) noexcept;
    float process (float x) noexcept;

private:
    double limited (const StateVariable& f, double hz) const noexcept;
    float drive (float s) noexcept;
};
} // namespace subkarn::reference
