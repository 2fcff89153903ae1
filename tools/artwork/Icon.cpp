#include "tools/artwork/Preview.h"

#include "tools/artwork/Layout.h"

#include <algorithm>
#include <cmath>

namespace subkarn::artwork
{
namespace
{
using namespace layout;

// (The generator is one translation unit: the preview's helper of the same
// purpose must not share this name.)
Layer restingFrame (const Layer& strip, int frameHeight, int frame)
{
    return strip.crop (0, frame * frameHeight, strip.width(), frameHeight);
}

// Each output pixel is the coverage-weighted mean of the source pixels
// under it (premultiplied, so edges fade to transparent without a dark
// fringe). Only ever used to shrink.
Layer shrinkLayer (const Layer& source, int width, int height)
{
    Layer out (width, height);
    const double sx = static_cast<double> (source.width()) / width;
    const double sy = static_cast<double> (source.height()) / height;
    for (int y = 0; y < height; ++y)
    {
        const double top = y * sy, bottom = (y + 1) * sy;
        for (int x = 0; x < width; ++x)
        {
            const double left = x * sx, right = (x + 1) * sx;
            Rgba sum;
            double total = 0.0;
            for (int j = static_cast<int> (top); j < std::min (source.height(), static_cast<int> (std::ceil (bottom))); ++j)
            {
                const double wy = std::min (bottom, j + 1.0) - std::max (top, static_cast<double> (j));
                for (int i = static_cast<int> (left); i < std::min (source.width(), static_cast<int> (std::ceil (right))); ++i)
                {
                    const double wx = std::min (right, i + 1.0) - std::max (left, static_cast<double> (i));
                    sum = sum + source.at (i, j) * static_cast<float> (wx * wy);
                    total += wx * wy;
                }
            }
            out.at (x, y) = total > 0.0 ? sum * static_cast<float> (1.0 / total) : Rgba {};
        }
    }
    return out;
}
} // namespace

Layer drawIcon (const PreviewParts& p, int size)
{
    // The pedal as the editor shows it at rest, on nothing.
    const int middle = knobFrames / 2 - 1;
    Layer face (p.pedal.width(), p.pedal.height());
    face.over (p.pedal);
    face.over (restingFrame (p.knobOct1, largeKnobFrameH, middle), knobOct1.x, knobOct1.y);
    face.over (restingFrame (p.knobOct2, largeKnobFrameH, middle), knobOct2.x, knobOct2.y);
    face.over (restingFrame (p.knobDry, smallKnobFrameH, middle), knobDry.x, knobDry.y);
    face.over (restingFrame (p.led, ledFrameH, 1), led.x, led.y);
    face.over (p.footswitchUp, footswitch.x, footswitch.y);
    face.over (p.plateSquare1, plate1.x, plate1.y);
    face.over (p.plateFiltEnv, plate2.x, plate2.y);

    // Upright in the square, as tall as it goes, centred across.
    const int height = size;
    const int width = std::max (1, static_cast<int> (std::lround (static_cast<double> (size) * face.width() / face.height())));
    Layer icon (size, size);
    icon.over (shrinkLayer (face, width, height), (size - width) / 2, 0);
    return icon;
}
} // namespace subkarn::artwork
