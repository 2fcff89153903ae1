#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Delays the dry signal by the oversampler's (fractional) latency so that
// the dry/wet crossfade lines up in HQ mode. The storage is sized ahead for
// the highest engine rate; a set-up only chooses the active length.
struct DryDelayLine
{
    int size = 0;
    int writeIndex = 0;
    std::vector<float> buffer;

    static int lengthFor (double engineRate) noexcept
    {
        return static_cast<int> (10.0 * engineRate * 0.001); // 10 ms
    }

    // Makes room for a set-up at this engine rate (allocates only if more
    // room is needed than any earlier call asked for).
    void reserveFor (double engineRate)
    {
        const auto needed = static_cast<size_t> (std::max (lengthFor (engineRate), 1));
        if (buffer.size() < needed)
            buffer.resize (needed, 0.0f);
    }

    void prepare (double engineRate)
    {
        size = std::max (lengthFor (engineRate), 1);
        reserveFor (engineRate);
        writeIndex = 0;
        clear();
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.begin() + size, 0.0f);
    }

    // Value `latency` samples behind the next write, linearly interpolated.
    // The newest sample sits at writeIndex - 1, so the result lags the
    // sample about to be written by latency + 1.
    float read (float latency) const noexcept
    {
        const float s = static_cast<float> (size);
        float pos = static_cast<float> (writeIndex) - latency;
        if (pos >= s)
            pos -= s;
        if (pos < 0.0f)
            pos += s;

        const int i = static_cast<int> (pos);
        const float f = pos - static_cast<float> (i);
        const int a = wrap (i - 1);
        const int b = wrap (i);
        return (1.0f - f) * buffer[static_cast<size_t> (a)] + f * buffer[static_cast<size_t> (b)];
    }

    // Each sample replaced by read (latency) before it is written, the very
    // values the two calls give one sample at a time; where neither the read
    // nor the write wraps around the ring (nearly always) without their
    // checks.
    void delayInPlace (float* samples, int numSamples, float latency) noexcept
    {
        const float s = static_cast<float> (size);
        const float* ring = buffer.data();
        for (int j = 0; j < numSamples; ++j)
        {
            const float pos = static_cast<float> (writeIndex) - latency;
            const float sample = samples[j];
            if (pos >= 1.0f && pos < s && writeIndex < size)
            {
                const int i = static_cast<int> (pos);
                const float f = pos - static_cast<float> (i);
                samples[j] = (1.0f - f) * ring[static_cast<size_t> (i - 1)] + f * ring[static_cast<size_t> (i)];
                buffer[static_cast<size_t> (writeIndex)] = sample;
                ++writeIndex;
            }
            else
            {
                samples[j] = read (latency);
                write (sample);
            }
        }
    }

    void write (float sample) noexcept
    {
        // writeIndex runs from 0 to size, so the modulo is one comparison.
        const int w = writeIndex >= size ? writeIndex - size : writeIndex;
        buffer[static_cast<size_t> (w)] = sample;
        writeIndex = w + 1;
    }

private:
    int wrap (int index) const noexcept
    {
        if (index < 0)
            return index + size;
        if (index >= size)
            return index - size;
        return index;
    }
};
