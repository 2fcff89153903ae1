/*
 * Builds the application icon at one pixel size by stacking the pedal picture with its knobs at
 * their middle frame, the LED lit and the footswitch up, then shrinking the result with an exact
 * area average. The area average works per axis: coverOf lists, for each output column or row, the
 * first source pixel it touches and how much weight each touched pixel gets, and reduced combines
 * a row list with a column list. drawAppIcon then centres the shrunk picture on a square and puts
 * a shadow, cast from its alpha, underneath.
 */
#include "tools/artwork/Icon.h"

#include "tools/artwork/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace subkarn::artwork
{
namespace
{
using namespace layout;

// Frames are stacked top to bottom in the strip, so frame n starts at n * frameHeight.
Layer stripFrame (const Layer& strip, int frameHeight, int frame)
{
    return strip.crop (0, frame * frameHeight, strip.width(), frameHeight);
}

// How much of source pixel i each new pixel covers along one axis.
struct AxisCover
{
    int first = 0;
    std::vector<float> weights;
};

// Output pixel t spans source [t/factor, (t+1)/factor), and each weight is the covered length
// times factor. For factor 0.4 over 5 pixels, t = 1 spans 2.5 to 5 and gets weights 0.2, 0.4 and
// 0.4, which add up to one.
std::vector<AxisCover> coverOf (int sourceLength, int length, float factor)
{
    std::vector<AxisCover> out (static_cast<std::size_t> (length));
    for (int t = 0; t < length; ++t)
    {
        const auto from = static_cast<float> (t) / factor;
        // Because the output size is rounded up, the last span can run past the source; clamping
        // it leaves that edge pixel with weights adding up to less than one.
        const auto to = std::min (static_cast<float> (t + 1) / factor, static_cast<float> (sourceLength));
        auto& span = out[static_cast<std::size_t> (t)];
        span.first = static_cast<int> (std::floor (from));
        const auto last = std::min (sourceLength - 1, static_cast<int> (std::ceil (to)) - 1);
        for (int i = span.first; i <= last; ++i)
        {
            const auto covered = std::min (to, static_cast<float> (i + 1)) - std::max (from, static_cast<float> (i));
            // The clamp at zero absorbs float rounding at span ends that fall exactly on a pixel
            // boundary.
            span.weights.push_back (std::max (0.0f, covered) * factor);
        }
    }
    return out;
}
} // namespace

Layer reduced (const Layer& source, float factor)
{
    // At least one pixel, even for tiny factors.
    const auto w = std::max (1, static_cast<int> (std::ceil (static_cast<float> (source.width()) * factor)));
    const auto h = std::max (1, static_cast<int> (std::ceil (static_cast<float> (source.height()) * factor)));
    const auto columns = coverOf (source.width(), w, factor);
    const auto rows = coverOf (source.height(), h, factor);

    Layer out (w, h);
    for (int y = 0; y < h; ++y)
    {
        const auto& row = rows[static_cast<std::size_t> (y)];
        for (int x = 0; x < w; ++x)
        {
            const auto& column = columns[static_cast<std::size_t> (x)];
            Rgba sum;
            for (std::size_t j = 0; j < row.weights.size(); ++j)
                for (std::size_t i = 0; i < column.weights.size(); ++i)
                    sum = sum + source.at (column.first + static_cast<int> (i), row.first + static_cast<int> (j)) * (row.weights[j] * column.weights[i]);
            out.at (x, y) = sum;
        }
    }
    return out;
}

Layer drawAppIcon (const IconParts& p, int size)
{
    // The pedal as the editor shows it, the footswitch's picture reaching a
    // little below the enclosure included.
    const int middle = knobFrames / 2 - 1;
    // The footswitch picture ends at 893, below the pedal's 879, hence the taller layer.
    Layer whole (pedal.w, footswitch.y + footswitch.h);
    whole.over (p.pedal);
    whole.over (stripFrame (p.knobOct1, largeKnobFrameH, middle), knobOct1.x, knobOct1.y);
    whole.over (stripFrame (p.knobOct2, largeKnobFrameH, middle), knobOct2.x, knobOct2.y);
    whole.over (stripFrame (p.knobDry, smallKnobFrameH, middle), knobDry.x, knobDry.y);
    whole.over (stripFrame (p.led, ledFrameH, 1), led.x, led.y);
    whole.over (p.footswitchUp, footswitch.x, footswitch.y);

    // The enclosure fills most of the height; its shadow falls down and to
    // the right like every shadow of the artwork (light from the top left).
    const auto factor = static_cast<float> (size) * 0.9f / static_cast<float> (pedal.h);
    const auto small = reduced (whole, factor);
    const auto x = (size - small.width()) / 2;
    // Centres the enclosure vertically, then lifts it by size/64 so the shadow below has room,
    // never above the top edge.
    const auto y = std::max (0, (size - static_cast<int> (static_cast<float> (pedal.h) * factor)) / 2 - size / 64);

    Layer placed (size, size);
    placed.over (small, x, y);
    const auto s = static_cast<float> (size);
    Layer icon (size, size);
    // The shadow's offsets and blur scale with the icon size, so every size looks alike.
    icon.over (shadowOf (placed.alpha(), static_cast<int> (s / 64.0f), static_cast<int> (s / 40.0f), s / 70.0f, 0.55f));
    icon.over (placed);
    return icon;
}
} // namespace subkarn::artwork
