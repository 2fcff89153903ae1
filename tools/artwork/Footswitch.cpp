// The stomp switch, seen from above: a spun steel washer, a chamfered hex
// nut, the threaded bushing and the chrome plunger. Pressed, the plunger
// sinks into the bushing: smaller, darker, its shadow almost gone. The rest
// of the 484 x 585 picture stays transparent but for the contact shadow.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
constexpr int regionSize = 300; // the part of the picture the switch and its shadow need
constexpr float washerRadius = 66.0f;
constexpr float nutApothem = 45.0f, nutChamferRadius = 49.5f;
constexpr float bushingRadius = 34.0f, holeRadius = 28.0f;
constexpr float nutTurn = 0.14f; // radians: nuts are never tightened square

struct Geometry
{
    float dx, dy, r, ux, uy;
};

Geometry at (float x, float y)
{
    const float c = regionSize * 0.5f;
    const float dx = x - c, dy = y - c;
    const float r = std::sqrt (dx * dx + dy * dy);
    return { dx, dy, r, r > 0.0f ? dx / r : 0.0f, r > 0.0f ? dy / r : 0.0f };
}

// Signed distance to the hexagon and the outward normal of its nearest flat.
float hexDistance (float dx, float dy, float& nx, float& ny)
{
    float best = -1.0e9f;
    for (int i = 0; i < 6; ++i)
    {
        const float a = nutTurn + static_cast<float> (i) * pi / 3.0f;
        const float d = dx * std::cos (a) + dy * std::sin (a) - nutApothem;
        if (d > best)
        {
            best = d;
            nx = std::cos (a);
            ny = std::sin (a);
        }
    }
    return best;
}

Rgb steel (Vec3 n, float brightness)
{
    return Rgb { 0.86f, 0.87f, 0.9f } * (0.08f + brightness * chromeEnvironment (n));
}

// Circular machining marks catch the light along the line through the light;
// flat faces are a little brighter on the side towards it.
float spunSheen (const Geometry& g)
{
    const auto light = lightDirection();
    const float len = std::sqrt (light.x * light.x + light.y * light.y);
    const float lx = light.x / len, ly = light.y / len;
    const float along = g.ux * lx + g.uy * ly;
    const float bowTie = 0.45f * std::pow (std::abs (along), 6.0f);
    const float towardsLight = 0.12f * (g.dx * lx + g.dy * ly) / washerRadius;
    return bowTie + towardsLight;
}

Rgba shadeBody (float x, float y)
{
    const auto g = at (x, y);
    if (g.r > washerRadius + 0.5f)
        return {};

    float nx = 0.0f, ny = 0.0f;
    const float hex = std::max (hexDistance (g.dx, g.dy, nx, ny), g.r - nutChamferRadius - 1.5f);

    Rgb colour;
    if (hex > 0.0f)
    {
        // Washer: flat spun steel, its outer edge rounded off.
        const float edge = smoothstep (washerRadius - 3.0f, washerRadius, g.r);
        const float ripple = (valueNoise (g.r * 2.5f, 0.0f, 31u) - 0.5f) * 0.08f;
        const Vec3 n = Vec3 { g.ux * (edge * 1.4f + ripple), g.uy * (edge * 1.4f + ripple), 1.0f }.normalised();
        colour = steel (n, 0.62f) + Rgb { 1, 1, 1 } * spunSheen (g);
        // The nut sits on it: a little occlusion at its foot.
        colour = colour * (0.55f + 0.45f * smoothstep (0.0f, 6.0f, hex));
    }
    else if (g.r > bushingRadius)
    {
        // Nut: flat top, bevelled flats, a conical chamfer at the corners.
        const float flatBevel = smoothstep (-3.0f, 0.0f, hex) * 1.3f;
        const float cone = smoothstep (nutChamferRadius - 4.0f, nutChamferRadius + 1.5f, g.r) * 0.9f;
        const float ripple = (valueNoise (g.r * 3.1f, 4.0f, 37u) - 0.5f) * 0.05f;
        const Vec3 n = Vec3 { nx * flatBevel + g.ux * (cone + ripple), ny * flatBevel + g.uy * (cone + ripple), 1.0f }.normalised();
        colour = steel (n, 0.7f) + Rgb { 1, 1, 1 } * (spunSheen (g) * 0.8f + 0.2f * specular (n, 40.0f));
        colour = colour * (1.0f - 0.35f * smoothstep (bushingRadius + 2.5f, bushingRadius, g.r));
    }
    else if (g.r > holeRadius)
    {
        // The end of the threaded bushing: fine concentric threads.
        const float thread = std::sin (g.r * 2.0f * pi / 2.2f) * 0.55f;
        const float roll = (g.r - (holeRadius + bushingRadius) * 0.5f) / ((bushingRadius - holeRadius) * 0.5f);
        const Vec3 n = Vec3 { g.ux * (thread + roll * 0.6f), g.uy * (thread + roll * 0.6f), 1.0f }.normalised();
        colour = steel (n, 0.6f);
    }
    else
    {
        // Down into the bushing, dark.
        colour = Rgb { 0.05f, 0.05f, 0.055f } * (0.6f + 0.4f * smoothstep (holeRadius - 6.0f, holeRadius, g.r));
    }
    return Rgba::covered (colour, coverage (g.r - washerRadius));
}

Rgba shadeCap (float x, float y, bool pressed)
{
    const auto g = at (x, y);
    const float radius = pressed ? 23.0f : 26.5f;
    if (g.r > radius + 0.5f)
        return {};

    // Domed chrome plunger with a flat-ish crown.
    const float q = g.r / radius;
    const float bend = 0.25f * q + 1.5f * std::pow (q, 4.0f);
    const Vec3 n = Vec3 { g.ux * bend, g.uy * bend, 1.0f }.normalised();
    Rgb colour = Rgb { 0.93f, 0.94f, 0.96f } * (0.05f + 0.95f * chromeEnvironment (n)) + Rgb { 1, 1, 1 } * (0.6f * specular (n, 120.0f));
    if (pressed)
        colour = colour * (0.68f - 0.18f * q); // deeper in the bushing, less light reaches it
    return Rgba::covered (colour, coverage (g.r - radius));
}

Mask disc (float radius)
{
    return renderMask (regionSize, regionSize, 3, [radius] (float x, float y) { return coverage (at (x, y).r - radius); });
}
} // namespace

Layer drawFootswitch (bool pressed)
{
    auto region = shadowOf (disc (washerRadius), 9, 13, 11.0f, 0.62f);
    region.over (shadowOf (disc (washerRadius), 2, 3, 2.0f, 0.6f));
    region.over (render (regionSize, regionSize, 3, shadeBody));
    if (pressed)
        region.over (shadowOf (disc (23.0f), 1, 1, 1.5f, 0.55f));
    else
        region.over (shadowOf (disc (26.5f), 4, 6, 3.5f, 0.7f));
    region.over (render (regionSize, regionSize, 3, [pressed] (float x, float y) { return shadeCap (x, y, pressed); }));

    Layer picture (layout::footswitch.w, layout::footswitch.h);
    picture.over (region, static_cast<int> (layout::switchCentreX) - regionSize / 2, static_cast<int> (layout::switchCentreY) - regionSize / 2);
    return picture;
}
} // namespace subkarn::artwork
