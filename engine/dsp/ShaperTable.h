#pragma once

#include <array>
#include <cstddef>

struct DiodeClipperTable;

// The drive stage's clipper curve resampled to a fixed-size table, read with
// linear interpolation once per sample.
struct ShaperTable
{
    static constexpr int size = 1100;

    double rangeLow = -5.0;
    double rangeHigh = 5.0;
    std::array<float, size> values {};

    // Resamples the two side curves: the negative one for inputs with the sign
    // bit set, the positive one otherwise.
    void build (const DiodeClipperTable& negativeSide, const DiodeClipperTable& positiveSide) noexcept;

    float read (float u) const noexcept
    {
        const float lo = static_cast<float> (rangeLow);
        const float hi = static_cast<float> (rangeHigh);
        return readScaled (u, lo, hi, static_cast<float> (size - 1) / (hi - lo));
    }

    // read() with its range and scale worked out by the caller (once for a
    // run of samples).
    float readScaled (float u, float lo, float hi, float scale) const noexcept
    {
        u = u < lo ? lo : (u < hi ? u : hi); // NaN reads as the top end
        const float p = (u - lo) * scale + 0.0f;
        const int i = static_cast<int> (p);
        const float a = i < size ? values[static_cast<std::size_t> (i)] : 0.0f;
        const float b = i + 1 < size ? values[static_cast<std::size_t> (i + 1)] : 0.0f;
        const float f = static_cast<float> (static_cast<double> (p) - i);
        return (1.0f - f) * a + f * b;
    }
};
