#include "engine/dsp/ShaperTable.h"

#include "engine/dsp/DiodeClipperTable.h"

#include <cmath>

void ShaperTable::build (const DiodeClipperTable& negativeSide, const DiodeClipperTable& positiveSide) noexcept
{
    const float lo = static_cast<float> (rangeLow);
    const float hi = static_cast<float> (rangeHigh);
    // The step divides by the point count, not by count - 1: the last point
    // sits one step short of the top of the range.
    const float step = (hi - lo) / static_cast<float> (size);
    for (int i = 0; i < size; ++i)
    {
        const float u = lo + step * static_cast<float> (i);
        values[static_cast<std::size_t> (i)] = std::signbit (u) ? negativeSide.read (u) : positiveSide.read (u);
    }
}
