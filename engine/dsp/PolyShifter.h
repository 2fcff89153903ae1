#pragma once

#include <cstddef>
#include <vector>

// Segment-buffer pitch shifter for the Poly circuit: written in real time at
// even slots, read back at a fraction of the writing speed, with a linear
// crossfade from the previous segment's continuation at each segment start.
// Because it does not divide a detected period, chords shift too.
struct PolyShifter
{
    double sampleRate = 44100.0;
    int length = 0; // N, segment length in samples
    int lengthAtReset = 0; // length when position was last set to 0
    int position = 0; // c, 0 .. N - 1
    int halfLength = 0; // M
    int readOffset = 0; // D, where the previous segment's continuation is read
    int fadeLength = 0; // F
    float fadeStep = 0.0f; // 1 / F
    float readRate = 0.5f; // r: 0.5 one octave down, 0.25 two octaves down
    float fadeFraction = 1.0f;
    std::vector<float> buffer;

    static int lengthFor (double sampleRate, double milliseconds) noexcept
    {
        return static_cast<int> (milliseconds * sampleRate * 0.001);
    }

    // Sizes the buffer for `milliseconds` at `maxSampleRate`, so that later
    // preparations at that rate or below do not allocate.
    void reserve (double maxSampleRate, double milliseconds);

    // Uses readRate and fadeFraction as set by the owner. Reuses the buffer's
    // storage when it is large enough.
    void prepare (double newSampleRate, double milliseconds);

    // Clears the buffer and restarts the segment. Does not allocate.
    void reset() noexcept;

    // Inline: the Poly circuit calls it twice a sample.
    float process (float x) noexcept
    {
        const int c = position;
        const int L = static_cast<int> (buffer.size());
        const int k = static_cast<int> (static_cast<float> (c) * readRate * 2.0f);

        const float oldValue = readOffset + k < L ? buffer[static_cast<std::size_t> (readOffset + k)] : 0.0f;
        if (2 * c < L)
            buffer[static_cast<std::size_t> (2 * c)] = x;
        else
            buffer.push_back (x); // only with a zero-length segment; never after prepare
        const float newValue = k < L ? buffer[static_cast<std::size_t> (k)] : 0.0f;

        float out = newValue;
        if (c < fadeLength)
        {
            const float w = static_cast<float> (c) * fadeStep;
            out = newValue * w + oldValue * (1.0f - w);
        }
        position = c + 1 < length ? c + 1 : 0;
        return out;
    }
};
