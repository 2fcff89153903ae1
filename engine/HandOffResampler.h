#pragma once

#include <cstdint>

// Turns the host-rate input into the pitch tracker's rate as one continuous
// stream: the interpolator's history and its position between input samples
// carry over from one host block to the next, so the output rate is the
// target rate exactly, whatever the block sizes. (Restarting it every block
// and rounding the output count up would make the tracker hear a slightly
// wrong rate, and therefore a slightly wrong pitch.)
//
// 4th-order Lagrange interpolation through the five input samples around
// each output instant; the output lags the input by two input samples. The
// position is kept in 32.32 fixed point, so how many outputs a block yields
// is exact integer arithmetic and never drifts.
class HandOffResampler
{
public:
    // inputPerOutput: input samples per output sample (host rate / target).
    void reset (double inputPerOutput) noexcept
    {
        step = static_cast<std::int64_t> (inputPerOutput * static_cast<double> (one) + 0.5);
        if (step < 1)
            step = 1;
        for (auto& h : history)
            h = 0.0f;
        // The first output sits two samples before the first input, on the
        // silence the history starts with.
        position = -2 * one;
    }

    // Output samples the next `numInput` input samples will give.
    int outputsFor (int numInput) const noexcept
    {
        // Outputs at position + k * step for as long as the two samples
        // after each are inside the block: position + k * step < numInput - 2.
        const std::int64_t end = static_cast<std::int64_t> (numInput - 2) * one;
        if (position >= end)
            return 0;
        return static_cast<int> ((end - position + step - 1) / step);
    }

    // Resamples `numInput` samples, handing each output to `sink` in order;
    // exactly outputsFor (numInput) of them.
    template <typename Sink>
    void process (const float* input, int numInput, Sink&& sink) noexcept
    {
        const std::int64_t end = static_cast<std::int64_t> (numInput - 2) * one;
        for (; position < end; position += step)
        {
            const auto i = static_cast<int> (position >> fractionBits); // floor, also when negative
            const double x = static_cast<double> (position & (one - 1)) * (1.0 / static_cast<double> (one));
            float s[5];
            if (i >= 2)
            {
                for (int k = 0; k < 5; ++k)
                    s[k] = input[i - 2 + k];
            }
            else
            {
                for (int k = 0; k < 5; ++k)
                    s[k] = sampleAt (input, i - 2 + k);
            }
            sink (interpolate (s, x));
        }
        finishBlock (input, numInput);
    }

    // Moves past `numInput` samples without producing anything (a block the
    // tracker's ring could not take), keeping the stream's timing.
    void skip (const float* input, int numInput) noexcept
    {
        position += static_cast<std::int64_t> (outputsFor (numInput)) * step;
        finishBlock (input, numInput);
    }

private:
    static constexpr int fractionBits = 32;
    static constexpr std::int64_t one = std::int64_t { 1 } << fractionBits;

    // Input sample j of the current block; j from -4 reaches into the
    // previous blocks' last samples.
    float sampleAt (const float* input, int j) const noexcept
    {
        return j >= 0 ? input[j] : history[4 + j];
    }

    void finishBlock (const float* input, int numInput) noexcept
    {
        float last[4];
        for (int k = 0; k < 4; ++k)
            last[k] = sampleAt (input, numInput - 4 + k);
        for (int k = 0; k < 4; ++k)
            history[k] = last[k];
        position -= static_cast<std::int64_t> (numInput) * one;
    }

    // Lagrange polynomial through s[0..4] at offsets -2..2, evaluated at x.
    static float interpolate (const float* s, double x) noexcept
    {
        const double dm2 = x + 2.0, dm1 = x + 1.0, d1 = x - 1.0, d2 = x - 2.0;
        const double a = dm2 * dm1, b = d1 * d2;
        const double w0 = dm1 * x * b * (1.0 / 24.0);
        const double w1 = dm2 * x * b * (-1.0 / 6.0);
        const double w2 = a * b * 0.25;
        const double w3 = a * x * d2 * (-1.0 / 6.0);
        const double w4 = a * x * d1 * (1.0 / 24.0);
        return static_cast<float> (w0 * static_cast<double> (s[0]) + w1 * static_cast<double> (s[1])
                                   + w2 * static_cast<double> (s[2]) + w3 * static_cast<double> (s[3])
                                   + w4 * static_cast<double> (s[4]));
    }

    std::int64_t step = one;
    std::int64_t position = -2 * one;
    float history[4] = {};
};
