#include "engine/dsp/PolyShifter.h"

void PolyShifter::reserve (double maxSampleRate, double milliseconds)
{
    const int n = lengthFor (maxSampleRate, milliseconds);
    if (n > 0)
        buffer.reserve (2 * static_cast<std::size_t> (n));
}

void PolyShifter::prepare (double newSampleRate, double milliseconds)
{
    sampleRate = newSampleRate;
    const int n = lengthFor (newSampleRate, milliseconds);
    length = n;
    buffer.assign (n > 0 ? 2 * static_cast<std::size_t> (n) : 0, 0.0f);
    if (lengthAtReset != n)
    {
        position = 0;
        lengthAtReset = n;
    }
    halfLength = static_cast<int> (static_cast<float> (n) * 0.5f);
    // The continuation of the previous segment is read from where a segment
    // read at readRate would have got to: 2 * (int)(N * r).
    readOffset = 2 * static_cast<int> (static_cast<float> (n) * readRate);
    fadeLength = static_cast<int> (static_cast<float> (n - halfLength) * fadeFraction);
    fadeStep = 1.0f / static_cast<float> (fadeLength);
}

void PolyShifter::reset() noexcept
{
    // Same size as before, so the storage is reused.
    buffer.assign (length > 0 ? 2 * static_cast<std::size_t> (length) : 0, 0.0f);
    position = 0;
    lengthAtReset = length;
}
