#pragma once

#include <cstring>

#include <cmath>

// Trapezoidal state-variable filter, run in double precision. Only the
// low-pass response (type 0) is used by the voice.
struct StateVariableFilter
{
    int type = 0;
    double sampleRate = 44100.0;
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

    void setSampleRate(double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        // 0.43 is kept as the single-precision value it was written as.
        cutoffLimit = 0.43000000715255737 * sampleRate;
        coefficientsValid = false;
    }

    void reset() noexcept
    {
        ic1eq = ic2eq = 0.0;
        bandOut = lowOut = 0.0;
    }

    void updateCoefficients() noexcept
    {
        k = 1.0 / q;
        updateCutoffCoefficients();
    }

    // Same as updateCoefficients() when q has not changed since k was made.
    void updateCutoffCoefficients() noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        const double g = std::tan(pi * cutoff / sampleRate);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        m0 = 0.0;
        m1 = 0.0;
        m2 = 1.0;
        coefficientsValid = true;
    }

    // The tracking stage sets its cutoff every sample; once the cutoff has
    // settled it repeats bit for bit, and recomputing would give the very
    // same coefficients, so the tan is skipped then.
    void setCutoffAndQ(double newCutoff, double newQ) noexcept
    {
        const bool sameQ = coefficientsValid && sameBits(newQ, q);
        if (sameQ && sameBits(newCutoff, cutoff))
            return;
        cutoff = newCutoff;
        q = newQ;
        if (sameQ)
            updateCutoffCoefficients(); // k = 1 / q is still the same value
        else
            updateCoefficients();
    }

    float process(float input) noexcept
    {
        const double x = static_cast<double>(input);
        const double d = x - ic2eq;
        double band = a1 * ic1eq + a2 * d;
        double low = ic2eq + a2 * ic1eq + a3 * d;
        double s1 = 2.0 * band - ic1eq;
        double s2 = 2.0 * low - ic2eq;
        // Adding and removing a small constant rounds anything below ~7e-18
        // to exactly zero, so a decaying tail never reaches denormals.
        constexpr double guard = 0.10000000149011612;
        band = (band + guard) - guard;
        low = (low + guard) - guard;
        s1 = (s1 + guard) - guard;
        s2 = (s2 + guard) - guard;
        ic1eq = s1;
        ic2eq = s2;
        bandOut = band;
        lowOut = low;
        return static_cast<float>(m0 * x + m1 * band + m2 * low);
    }

    static bool sameBits(double a, double b) noexcept
    {
        return std::memcmp(&a, &b, sizeof(double)) == 0;
    }
};
