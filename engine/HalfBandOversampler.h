#pragma once

#include <vector>

// The HQ mode's 2x up- and down-sampler for one or two channels: JUCE's
// half-band polyphase IIR stage (dsp::Oversampling, filterHalfBandPolyphaseIIR),
// with the same allpass coefficients from JUCE's own filter design and the
// very same single-precision steps in the same order, so it gives JUCE's
// results bit for bit. What differs is the arrangement: both channels and
// both allpass paths step together, one lane each of a vector register,
// where JUCE runs them one after the other.
//
// It does not report a latency: the processor's JUCE oversampler, built
// from the same design, stays the authority for that.
class HalfBandOversampler
{
public:
    // Transition widths and stop bands as dsp::Oversampling's maximum quality
    // sets them for its 2x polyphase IIR stage.
    HalfBandOversampler (float upTransitionWidth = 0.05f, float upStopbandDb = -90.0f,
                         float downTransitionWidth = 0.06f, float downStopbandDb = -75.0f);

    // Room for blocks of up to maxSamples host samples (allocates).
    void prepare (int maxSamples);
    void reset() noexcept;

    // Up-samples 1 or 2 channels of numSamples into the internal buffer and
    // returns its channel pointers (2 * numSamples samples each).
    float* const* processUp (const float* const* input, int numChannels, int numSamples) noexcept;

    // Down-samples the internal buffer back into 1 or 2 channels.
    void processDown (float* const* output, int numChannels, int numSamples) noexcept;

    int maxSamples() const noexcept { return capacity; }

private:
    struct Path
    {
        std::vector<float> coefficients; // direct path first, then the delayed one
        int directStages = 0, delayedStages = 0;
        std::vector<float> states[2]; // per channel, one per coefficient
    };

    static Path design (float transitionWidth, float stopbandDb);

    Path up, down;
    float downDelay[2] = {};
    std::vector<float> buffer[2];
    float* channels[2] = { nullptr, nullptr };
    int capacity = 0;
};
