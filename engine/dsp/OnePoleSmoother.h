#pragma once

#include <cmath>

// One-pole parameter smoother with a 100 Hz corner, used for the voice's
// levels and tracking cutoff and for the engine's crossfades.
struct OnePoleSmoother
{
    float coef = 0.0f;
    float oneMinusCoef = 0.0f;
    float state = 0.0f;
    float target = 0.0f;

    // Single precision throughout, with the constants as the float literals
    // they have always been (2 pi and 10 ms).
    static float coefficientFor (double sampleRate) noexcept
    {
        return std::exp (-6.2831855f / (static_cast<float> (sampleRate) * 0.010000001f));
    }

    // New coefficient and a state of 0; the target keeps its value.
    void prepare (double sampleRate) noexcept
    {
        coef = coefficientFor (sampleRate);
        oneMinusCoef = 1.0f - coef;
        state = 0.0f;
    }

    float process() noexcept
    {
        state = state * coef + target * oneMinusCoef;
        return state;
    }
};
