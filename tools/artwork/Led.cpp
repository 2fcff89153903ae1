// The power LED: a red lens in a chrome bezel. Frame 0 is off; frame 1 is
// lit, with a glow that fades out inside the 25 x 26 frame.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
// A little up and left of the frame's middle, so the shadow below and to
// the right still fades out inside the frame.
constexpr float centreX = 12.0f, centreY = 12.5f;
constexpr float bezelOuter = 8.6f, bezelInner = 5.4f;

Rgba shadeLed (float x, float y, bool lit)
{
    const float dx = x - centreX, dy = y - centreY;
    const float r = std::sqrt (dx * dx + dy * dy);
    const float ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;

    if (r > bezelOuter + 0.5f)
        return {};

    Rgb colour;
    if (r >= bezelInner)
    {
        // Chrome bezel: a rounded ring, highest in its middle.
        const float t = (r - bezelInner) / (bezelOuter - bezelInner) * 2.0f - 1.0f; // -1 inner edge ... 1 outer
        const float bend = 1.3f * t;
        const Vec3 n = Vec3 { ux * bend, uy * bend, 1.0f }.normalised();
        colour = Rgb { 0.9f, 0.9f, 0.92f } * (0.1f + 0.75f * chromeEnvironment (n));
        if (lit)
            colour = colour + Rgb { 0.55f, 0.08f, 0.04f } * (0.9f * smoothstep (bezelOuter, bezelInner, r));
    }
    else
    {
        // Domed lens.
        const float q = r / bezelInner;
        const Vec3 n = Vec3 { ux * q * 0.9f, uy * q * 0.9f, 1.0f }.normalised();
        if (lit)
        {
            const float core = std::exp (-q * q * 2.2f);
            colour = mix (Rgb { 0.85f, 0.06f, 0.03f }, Rgb { 1.0f, 0.72f, 0.55f }, core);
        }
        else
        {
            colour = Rgb { 0.22f, 0.02f, 0.02f } * (0.55f + 0.6f * diffuse (n)) * (1.0f - 0.35f * q * q);
        }
        colour = colour + Rgb { 1, 1, 1 } * (0.85f * specular (n, 80.0f));
        // A dark seam where the lens meets the bezel.
        colour = colour * (1.0f - 0.6f * smoothstep (bezelInner - 1.2f, bezelInner, r));
    }
    return Rgba::covered (colour, coverage (r - bezelOuter));
}

Layer drawFrame (bool lit)
{
    const auto ring = renderMask (layout::ledFrameW, layout::ledFrameH, 4, [] (float x, float y) {
        const float dx = x - centreX, dy = y - centreY;
        return coverage (std::sqrt (dx * dx + dy * dy) - bezelOuter);
    });
    auto frame = shadowOf (ring, 1, 1, 1.0f, 0.7f);

    if (lit)
    {
        // Glow on the enclosure round the bezel, gone before the frame's edge.
        frame.over (render (layout::ledFrameW, layout::ledFrameH, 2, [] (float x, float y) {
            const float dx = x - centreX, dy = y - centreY;
            const float r = std::sqrt (dx * dx + dy * dy);
            const float glow = 0.75f * std::pow (1.0f - smoothstep (bezelOuter - 2.0f, 12.0f, r), 1.5f);
            return Rgba::covered ({ 1.0f, 0.18f, 0.08f }, glow);
        }));
    }

    frame.over (render (layout::ledFrameW, layout::ledFrameH, 4, [lit] (float x, float y) { return shadeLed (x, y, lit); }));
    return frame;
}
} // namespace

Layer drawLedStrip()
{
    Layer strip (layout::ledFrameW, layout::ledFrameH * 2);
    strip.over (drawFrame (false), 0, 0);
    strip.over (drawFrame (true), 0, layout::ledFrameH);
    return strip;
}
} // namespace subkarn::artwork
