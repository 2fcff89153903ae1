// The film-strip knobs: a dark knurled skirt, a metal ring, a satin cap and a
// cream pointer. Each frame is shaded with the light fixed and only the
// knob's own features turned, so highlights stay where the light puts them.
// Everything that turns besides the pointer repeats every 60 degrees (the
// knurl count is a multiple of six), so the first and the last frame, 300
// degrees apart, differ only where the pointer is.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
struct KnobStyle
{
    int frameW, frameH;
    float cx, cy, radius;
    int ridges; // a multiple of six
    float pointerWidth; // pixels
    Rgb ring; // tint of the metal ring round the cap
};

KnobStyle styleFor (KnobKind kind)
{
    using namespace layout;
    switch (kind)
    {
        case KnobKind::oct1: return { largeKnobFrameW, largeKnobFrameH, largeKnobCentreX, largeKnobCentreY, largeKnobRadius, 48, 5.6f, { 0.86f, 0.88f, 0.90f } };
        case KnobKind::oct2: return { largeKnobFrameW, largeKnobFrameH, largeKnobCentreX, largeKnobCentreY, largeKnobRadius, 48, 5.6f, { 0.93f, 0.80f, 0.58f } };
        case KnobKind::dry: break;
    }
    return { smallKnobFrameW, smallKnobFrameH, smallKnobCentreX, smallKnobCentreY, smallKnobRadius, 36, 4.4f, { 0.86f, 0.88f, 0.90f } };
}

float angleFor (float position)
{
    return (position - 0.5f) * layout::sweepDegrees * pi / 180.0f;
}

const Rgb pointerColour { 0.97f, 0.94f, 0.88f };

// One sample of the knob at offset (dx, dy) from its centre; `angle` in
// radians, clockwise from straight up.
Rgba shadeKnob (const KnobStyle& s, float dx, float dy, float angle)
{
    const float r = std::sqrt (dx * dx + dy * dy);
    const float outside = r - s.radius;
    if (outside > 0.5f)
        return {};

    const float R = s.radius;
    const float skirtTop = 0.80f * R; // where the skirt meets the ring
    const float capEdge = 0.70f * R; // where the ring meets the cap
    const float ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;
    const float phi = std::atan2 (dx, -dy); // clockwise from up
    const float turned = phi - angle; // the knob's own angle

    Rgb colour;
    if (r >= skirtTop)
    {
        // Knurled skirt: sloping outwards, rolling off at its foot, ridges
        // running down the slope.
        const float t = (r - skirtTop) / (R - skirtTop);
        const float slope = 0.55f + 0.75f * t * t;
        const float ridge = std::sin (static_cast<float> (s.ridges) * turned);
        const float tx = -uy, ty = ux;
        const float k = 0.85f * (1.0f - 0.3f * t);
        const Vec3 n = Vec3 { ux * slope + tx * ridge * k, uy * slope + ty * ridge * k, 1.0f }.normalised();
        const float groove = 0.75f + 0.25f * (0.5f + 0.5f * std::cos (static_cast<float> (s.ridges) * turned * 2.0f));
        const Rgb base { 0.075f, 0.075f, 0.08f };
        colour = base * ((0.35f + 1.3f * diffuse (n)) * groove) + Rgb { 1, 1, 1 } * (0.55f * specular (n, 18.0f) * groove);
    }
    else if (r >= capEdge)
    {
        // Turned metal ring, rounded towards the skirt.
        const float t = (r - capEdge) / (skirtTop - capEdge);
        const float bend = 0.15f + 1.1f * t * t;
        const Vec3 n = Vec3 { ux * bend, uy * bend, 1.0f }.normalised();
        const float lathe = 0.92f + 0.08f * std::sin (r * 5.3f);
        colour = s.ring * (0.12f + 0.55f * chromeEnvironment (n) * lathe) + Rgb { 1, 1, 1 } * (0.3f * specular (n, 60.0f));
    }
    else
    {
        // Satin black cap, very slightly domed.
        const float dome = 0.34f / R;
        const Vec3 n = Vec3 { dx * dome, dy * dome, 1.0f }.normalised();
        const Rgb base { 0.06f, 0.06f, 0.065f };
        colour = base * (0.45f + 1.1f * diffuse (n)) + Rgb { 1, 1, 1 } * (0.10f * specular (n, 10.0f) + 0.25f * specular (n, 70.0f));

        // The pointer: a painted line from near the centre to the ring.
        const float along = ux * std::sin (angle) * r - uy * std::cos (angle) * r;
        const float across = std::abs (dx * std::cos (angle) + dy * std::sin (angle));
        const float start = 0.16f * R, end = capEdge - 1.6f;
        const float half = s.pointerWidth * 0.5f;
        float d;
        if (along < start)
            d = std::sqrt ((along - start) * (along - start) + across * across) - half;
        else if (along > end)
            d = std::sqrt ((along - end) * (along - end) + across * across) - half;
        else
            d = across - half;
        const float ink = coverage (d);
        if (ink > 0.0f)
        {
            const Rgb paint = pointerColour * (0.72f + 0.32f * diffuse (n)) + Rgb { 1, 1, 1 } * (0.15f * specular (n, 30.0f));
            colour = mix (colour, paint, ink);
        }
    }

    return Rgba::covered (colour, coverage (outside));
}
} // namespace

namespace
{
// The shadow is round, so one serves every frame.
Layer knobShadow (const KnobStyle& s)
{
    const auto disc = renderMask (s.frameW, s.frameH, 4, [&] (float x, float y) {
        const float dx = x - s.cx, dy = y - s.cy;
        return coverage (std::sqrt (dx * dx + dy * dy) - s.radius);
    });
    auto shadow = shadowOf (disc, static_cast<int> (s.radius * 0.09f), static_cast<int> (s.radius * 0.13f), s.radius * 0.1f, 0.7f);
    shadow.over (shadowOf (disc, 1, 1, 1.2f, 0.55f));
    return shadow;
}

Layer knobFrame (const KnobStyle& s, const Layer& shadow, float position)
{
    const float angle = angleFor (position);
    auto frame = shadow;
    frame.over (render (s.frameW, s.frameH, 3, [&] (float x, float y) { return shadeKnob (s, x - s.cx, y - s.cy, angle); }));
    return frame;
}
} // namespace

Layer drawKnobStrip (KnobKind kind)
{
    const auto s = styleFor (kind);
    const auto shadow = knobShadow (s);
    Layer strip (s.frameW, s.frameH * layout::knobFrames);
    for (int f = 0; f < layout::knobFrames; ++f)
        strip.over (knobFrame (s, shadow, static_cast<float> (f) / static_cast<float> (layout::knobFrames - 1)), 0, f * s.frameH);
    return strip;
}
} // namespace subkarn::artwork
