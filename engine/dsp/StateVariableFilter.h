#pragma once

#include "engine/dsp/PrewarpTangent.h"

#include <cmath>
#include <cstring>

// Trapezoidal state-variable filter, run in double precision. Only the
// low-pass response (type 0) is used by the voice.
struct StateVariableFilter
{
    int type = 0;
    double sampleRate = 44100.0;
    double piOverSampleRate = 3.14159265358979323846 / 44100.0;
    double ic1eq = 0.0, ic2eq = 0.0; // integrator states
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double m0 = 0.0, m1 = 0.0, m2 = 1.0; // mix of input, band and low outputs
    double bandOut = 0.0, lowOut = 0.0;
    double cutoff = 1000.0;
    double q = 0.7071067811865476;
    double cutoffLimit = 0.43000000715255737 * 44100.0;

    // Whether a1..a3 (and k = 1 / q) were computed from the current cutoff,
    // q and rate.
    bool coefficientsValid = false;
    double k = 1.0 / 0.7071067811865476;

    void setSampleRate (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        piOverSampleRate = 3.14159265358979323846 / sampleRate;
        // 0.43 is kept as the single-precision value it was written as.
        cutoffLimit = 0.43000000715255737 * sampleRate;
        coefficientsValid = false;
    }

    void reset() noexcept
    {
        ic1eq = ic2eq = 0.0;
        bandOut = lowOut = 0.0;
    }

    // Tangent: how the prewarp is evaluated (the voice's per-sample updates
    // use the fast tangent; everything else std::tan).
    template <typename Tangent = subkarn::dsp::ExactTangent>
    void updateCoefficients() noexcept
    {
        k = 1.0 / q;
        updateCutoffCoefficients<Tangent>();
    }

    // Same as updateCoefficients() when q has not changed since k was made.
    template <typename Tangent = subkarn::dsp::ExactTangent>
    [[gnu::always_inline]] void updateCutoffCoefficients() noexcept
    {
        // g = tan(pi fc / fs) = n / d; a1 = 1 / (1 + g (g + k)), a2 = g a1,
        // a3 = g a2, with the tangent's own division folded into a1's.
        // With d = 1 (the exact tangent) every step rounds as written above.
        double n, d = 1.0;
        if constexpr (Tangent::exact)
        {
            constexpr double pi = 3.14159265358979323846;
            n = std::tan (pi * cutoff / sampleRate);
        }
        else
        {
            subkarn::dsp::prewarpTangentRatio (cutoff * piOverSampleRate, n, d);
        }
        coefficientsFromRatio (n, d, k, a1, a2, a3);
        m0 = 0.0;
        m1 = 0.0;
        m2 = 1.0;
        coefficientsValid = true;
    }

    // The low-pass coefficients from the prewarp tangent n / d and the
    // damping k = 1 / q.
    [[gnu::always_inline]] static void coefficientsFromRatio (double n, double d, double damping, double& c1, double& c2,
                                                              double& c3) noexcept
    {
        const double inverse = 1.0 / (d * d + n * (n + damping * d));
        c1 = (d * d) * inverse;
        c2 = n * (d * inverse);
        c3 = n * (n * inverse);
    }

    // The tracking stage sets its cutoff every sample; once the cutoff has
    // settled it repeats bit for bit, and recomputing would give the very
    // same coefficients, so the tan is skipped then.
    template <typename Tangent = subkarn::dsp::ExactTangent>
    [[gnu::always_inline]] void setCutoffAndQ (double newCutoff, double newQ) noexcept
    {
        const bool sameQ = coefficientsValid && sameBits (newQ, q);
        if (sameQ && sameBits (newCutoff, cutoff))
            return;
        cutoff = newCutoff;
        q = newQ;
        if (sameQ)
            updateCutoffCoefficients<Tangent>(); // k = 1 / q is still the same value
        else
            updateCoefficients<Tangent>();
    }

    float process (float input) noexcept
    {
        const double x = static_cast<double> (input);
        step (x);
        return static_cast<float> (m0 * x + m1 * bandOut + m2 * lowOut);
    }

    // What process() gives with the low-pass mix (0, 0, 1), the only one the
    // voice uses, without the two products that add nothing but zeros.
    float processLowPass (float input) noexcept
    {
        step (static_cast<double> (input));
        return static_cast<float> (lowOut);
    }

    static bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    // Adding and removing a small constant rounds anything below ~7e-18 to
    // exactly zero, so a decaying tail never reaches denormals.
    static constexpr double guard = 0.10000000149011612;
    [[gnu::always_inline]] static double guarded (double v) noexcept { return (v + guard) - guard; }

    // One low-pass step on given states with given coefficients: what
    // processLowPass does with the filter's own, for callers that keep the
    // states in registers over a run and take each sample's coefficients
    // from a table. `band` gets the band output before its guard (only the
    // last one of a run is kept, so the guard is applied once, after it).
    [[gnu::always_inline]] static double stepWith (double x, double c1, double c2, double c3, double& s1eq,
                                                   double& s2eq, double& band) noexcept
    {
        const double d = x - s2eq;
        band = c1 * s1eq + c2 * d;
        const double low = s2eq + c2 * s1eq + c3 * d;
        const double s1 = 2.0 * band - s1eq;
        const double s2 = 2.0 * low - s2eq;
        s1eq = guarded (s1);
        s2eq = guarded (s2);
        return guarded (low);
    }

private:
    void step (double x) noexcept
    {
        double band;
        lowOut = stepWith (x, a1, a2, a3, ic1eq, ic2eq, band);
        bandOut = guarded (band);
    }
};
