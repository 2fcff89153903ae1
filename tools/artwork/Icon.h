#pragma once

#include "tools/artwork/Raster.h"

namespace subkarn::artwork
{
struct IconParts
{
    const Layer& pedal;
    const Layer& knobOct1;
    const Layer& knobOct2;
    const Layer& knobDry;
    const Layer& led;
    const Layer& footswitchUp;
};

// The application's icon for the desktop's menus: the whole pedal, knobs
// at their middle, LED lit, on a transparent square of `size` pixels with
// a soft shadow. Each size is reduced from the full pictures on its own,
// so the small ones stay sharp.
Layer drawAppIcon (const IconParts&, int size);

// The sizes the install puts into the desktop's icon theme.
inline constexpr int appIconSizes[] = { 48, 64, 128, 256 };

// `source` reduced by `factor` (0 < factor <= 1), each new pixel the exact
// average of the area it covers.
Layer reduced (const Layer& source, float factor);
} // namespace subkarn::artwork
