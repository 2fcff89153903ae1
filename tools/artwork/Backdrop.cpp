// The window's background: a dark, low-contrast leather-like surface lit
// from the top left, with the pedal's soft shadow. Quiet under the top bar
// and the bottom row, where the editor's cream text sits.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
Mask pedalFootprint()
{
    using namespace layout;
    const float left = static_cast<float> (pedal.x) + bodyLeft, top = static_cast<float> (pedal.y) + bodyTop;
    const float right = static_cast<float> (pedal.x) + bodyRight, bottom = static_cast<float> (pedal.y) + bodyBottom;
    return renderMask (canvasWidth, canvasHeight, 1, [&] (float x, float y) {
        return coverage (roundedRectDistance (x, y, left, top, right, bottom, bodyCorner));
    });
}
} // namespace

Layer drawBackdrop()
{
    using namespace layout;
    const Rgb base = hexRgb (0x1d1a18);
    const float lightX = 560.0f, lightY = 330.0f;

    auto backdrop = render (canvasWidth, canvasHeight, 1, [&] (float x, float y) {
        // Broad pool of light round the pedal, falling off to the edges.
        const float dx = (x - lightX) / 900.0f, dy = (y - lightY) / 760.0f;
        const float light = 1.08f - 0.62f * smoothstep (0.0f, 1.25f, std::sqrt (dx * dx + dy * dy));

        // Leather: soft blotches, a pebbled grain, a trace of noise; calmer
        // under the top bar and the bottom row, where text sits.
        const float calm = 1.0f - 0.55f * (1.0f - smoothstep (70.0f, 120.0f, y)) - 0.55f * smoothstep (960.0f, 1000.0f, y);
        const float blotch = fractalNoise (x / 110.0f, y / 110.0f, 3, 3u) - 0.5f;
        const float pebble = valueNoise (x / 2.7f, y / 2.7f, 5u);
        const float pebbles = pebble * pebble - 0.33f;
        const float grain = hash (static_cast<int> (x), static_cast<int> (y), 9u) - 0.5f;
        const float texture = 1.0f + 0.2f * blotch + calm * 0.16f * pebbles + 0.025f * grain;
        return Rgba::opaque (base * (light * texture));
    });

    const auto footprint = pedalFootprint();
    backdrop.over (shadowOf (footprint, 0, 10, 46.0f, 0.45f));
    backdrop.over (shadowOf (footprint, 16, 22, 18.0f, 0.7f));
    backdrop.over (shadowOf (footprint, 3, 4, 2.5f, 0.75f));
    return backdrop;
}
} // namespace subkarn::artwork
