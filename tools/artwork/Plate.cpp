// Circuit label plates: small brushed aluminium plates, the name engraved and
// filled black, two rivets. The plate sits inside its picture with room for
// its own shadow below and to the right.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
constexpr float plateLeft = 1.0f, plateTop = 1.0f, plateCorner = 4.5f;
constexpr float rivetRadius = 2.8f;

float plateDistance (float x, float y, float right, float bottom)
{
    return roundedRectDistance (x, y, plateLeft, plateTop, right, bottom, plateCorner);
}
} // namespace

Layer drawPlate (const Faces& faces, const juce::String& text, int width)
{
    const int height = layout::plateHeight;
    const float right = static_cast<float> (width) - 3.0f, bottom = static_cast<float> (height) - 3.0f;
    const float midY = (plateTop + bottom) * 0.5f;
    const float rivetX[] = { plateLeft + 8.5f, right - 8.5f };

    auto glyphs = fittedToWidth (textPath (faces.bold, 24.0f, text, 0.1f), right - plateLeft - 34.0f);
    const auto ink = pathMask (centredOn (glyphs, (plateLeft + right) * 0.5f, midY), width, height);

    const auto shape = renderMask (width, height, 4, [&] (float x, float y) { return coverage (plateDistance (x, y, right, bottom)); });
    auto plate = shadowOf (shape, 1, 2, 1.3f, 0.75f);

    plate.over (render (width, height, 3, [&] (float x, float y) {
        const float d = plateDistance (x, y, right, bottom);
        if (d > 0.5f)
            return Rgba {};

        // Bevelled edge: the normal leans outwards within 2 px of the rim.
        const float e = 0.25f;
        const float gx = plateDistance (x + e, y, right, bottom) - plateDistance (x - e, y, right, bottom);
        const float gy = plateDistance (x, y + e, right, bottom) - plateDistance (x, y - e, right, bottom);
        const float tilt = smoothstep (-2.2f, 0.0f, d) * 1.6f / (2.0f * e);
        Vec3 n { gx * tilt, gy * tilt, 1.0f };

        // Rivets: small domes.
        for (float rx : rivetX)
        {
            const float dx = x - rx, dy = y - midY;
            const float r = std::sqrt (dx * dx + dy * dy);
            if (r < rivetRadius)
                n = Vec3 { dx / rivetRadius * 1.2f, dy / rivetRadius * 1.2f, 1.0f };
        }
        n = n.normalised();

        // Brushed along its length.
        const int row = static_cast<int> (y * 3.0f);
        const float brush = (valueNoise (x / 30.0f, static_cast<float> (row), 41u) - 0.5f) * 0.10f
                            + (hash (static_cast<int> (x * 0.5f), row, 43u) - 0.5f) * 0.05f;
        const float across = 1.04f - 0.1f * (x / static_cast<float> (width));
        Rgb metal = Rgb { 0.70f, 0.71f, 0.72f } * ((0.55f + 0.55f * diffuse (n)) * across + brush)
                    + Rgb { 1, 1, 1 } * (0.25f * specular (n, 30.0f));
        return Rgba::covered (metal, coverage (d));
    }));

    // The engraving: black filling, its lower right wall catching the light.
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const float m = ink.at (x, y);
            if (m <= 0.0f)
                continue;
            const float wall = m * (1.0f - ink.sample (x + 1, y + 1));
            auto& p = plate.at (x, y);
            const Rgb fill = mix (Rgb { 0.07f, 0.07f, 0.075f }, Rgb { 0.5f, 0.5f, 0.5f }, 0.45f * wall);
            p = Rgba::covered (fill, m).over (p);
        }
    }
    return plate;
}
} // namespace subkarn::artwork
