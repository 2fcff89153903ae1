#pragma once

#include "engine/dsp/PrewarpTangent.h"

#include <algorithm>
#include <cmath>

// First-order low-pass in topology-preserving (trapezoidal) form. The
// integrator memory and the step run in single precision; the prewarped gain
// is computed in double and stored as float, so every stage of the voice
// rounds the same way on every platform.
struct OnePoleFilter
{
    double sampleRate = 44100.0;
    double piOverSampleRate = 3.14159265358979323846 / 44100.0;
    float state = 0.0f; // integrator memory
    float g = 0.0f; // tan(pi * fc / fs), the prewarped gain
    float G = 1.0f; // 1 / (1 + g)

    // The clamped cutoff and rate that g and G were last computed from. The
    // envelope-driven stages set a cutoff every sample and it very often
    // repeats bit for bit; skipping the tan then changes nothing.
    float appliedCutoff = -1.0f;
    double appliedSampleRate = 0.0;

    void setSampleRate (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        piOverSampleRate = 3.14159265358979323846 / sampleRate;
    }

    // Above 19 kHz (or 0.43 x the rate at low rates) the prewarped gain would
    // run off towards the tangent's pole; below 1e-6 Hz the stage is closed.
    static float clampCutoff (float cutoffHz, double fs) noexcept
    {
        const float limit = fs < 44100.0 ? 0.43f * static_cast<float> (fs) : 19000.0f;
        float f = std::min (limit, cutoffHz); // a NaN cutoff ends up at the limit
        if (f < 1e-6f)
            f = 1e-6f;
        return f;
    }

    // Tangent: how the prewarp is evaluated (the voice's per-sample updates
    // use the fast tangent; everything else std::tan).
    template <typename Tangent = subkarn::dsp::ExactTangent>
    [[gnu::always_inline]] void setCutoff (float cutoffHz) noexcept
    {
        const float f = clampCutoff (cutoffHz, sampleRate);
        if (f == appliedCutoff && sampleRate == appliedSampleRate)
            return;
        constexpr double pi = 3.14159265358979323846;
        if constexpr (Tangent::exact)
            g = static_cast<float> (std::tan (pi * static_cast<double> (f) / sampleRate));
        else
            g = static_cast<float> (subkarn::dsp::prewarpTangent (static_cast<double> (f) * piOverSampleRate));
        G = 1.0f / (1.0f + g);
        appliedCutoff = f;
        appliedSampleRate = sampleRate;
    }

    float processLowPass (float x) noexcept
    {
        return lowPassWith (x, g, G, state);
    }

    // One low-pass step on a given state with given gains: for callers that
    // keep the state in a register over a run (and the swept stage, whose
    // gains come from a table).
    [[gnu::always_inline]] static float lowPassWith (float x, float gain, float oneOverOnePlusGain, float& integrator) noexcept
    {
        const float y = (gain * x + integrator) * oneOverOnePlusGain;
        integrator = 2.0f * y - integrator;
        return y;
    }

    float processHighPass (float x) noexcept { return x - processLowPass (x); }

    void reset() noexcept { state = 0.0f; }
};
