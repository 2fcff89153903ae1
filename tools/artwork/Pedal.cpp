// The enclosure: powder-coated deep green aluminium with a rounded bevel and
// four corner screws, its legends printed in cream where the controls sit.
// The default knob names are printed exactly under the label plates, so a
// plate, when shown, covers the legend beneath it.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
namespace
{
using namespace layout;

constexpr float bevel = 10.0f;
constexpr float screwRadius = 8.5f;
const Rgb paint = hexRgb (0x1f4a3a);

struct Point
{
    float x, y;
};

constexpr Point oct2Centre { knobOct2.x + largeKnobCentreX, knobOct2.y + largeKnobCentreY };
constexpr Point oct1Centre { knobOct1.x + largeKnobCentreX, knobOct1.y + largeKnobCentreY };
constexpr Point dryCentre { knobDry.x + smallKnobCentreX, knobDry.y + smallKnobCentreY };
constexpr Point ledCentre { led.x + 12.0f, led.y + 12.5f };
constexpr float midX = (bodyLeft + bodyRight) * 0.5f;

const Point screws[] = { { bodyLeft + 25.0f, bodyTop + 25.0f },
                         { bodyRight - 25.0f, bodyTop + 25.0f },
                         { bodyLeft + 25.0f, bodyBottom - 25.0f },
                         { bodyRight - 25.0f, bodyBottom - 25.0f } };
const float screwTurn[] = { 0.35f, 1.15f, 0.75f, 1.45f };

float bodyDistance (float x, float y)
{
    return roundedRectDistance (x, y, bodyLeft, bodyTop, bodyRight, bodyBottom, bodyCorner);
}

// The scale round a knob: ticks over the knob's travel, the ends and the
// middle longer.
void addScale (juce::Path& ink, Point centre, float inner, float outer, float longer, float width, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        const float t = static_cast<float> (i) / static_cast<float> (ticks - 1);
        const float a = (t - 0.5f) * sweepDegrees * pi / 180.0f;
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        const float r1 = inner, r2 = major ? outer + longer : outer;
        juce::Path tick;
        tick.startNewSubPath (centre.x + r1 * std::sin (a), centre.y - r1 * std::cos (a));
        tick.lineTo (centre.x + r2 * std::sin (a), centre.y - r2 * std::cos (a));
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (tick, tick);
        ink.addPath (tick);
    }
}

juce::Path legends (const Faces& faces)
{
    juce::Path ink;
    auto text = [&] (const juce::String& s, float height, float tracking, float cx, float cy, bool bold = true) {
        ink.addPath (centredOn (textPath (bold ? faces.bold : faces.regular, height, s, tracking), cx, cy));
    };

    addScale (ink, oct2Centre, 56.0f, 61.0f, 4.0f, 2.4f, 11);
    addScale (ink, oct1Centre, 56.0f, 61.0f, 4.0f, 2.4f, 11);
    addScale (ink, dryCentre, 36.5f, 40.5f, 3.0f, 2.0f, 11);

    // Knob names: the plates cover these.
    text ("OCT 2", 27.0f, 0.12f, oct2Centre.x, static_cast<float> (plate2.y) + plateHeight * 0.5f - 1.0f);
    text ("OCT 1", 27.0f, 0.12f, oct1Centre.x, static_cast<float> (plate1.y) + plateHeight * 0.5f - 1.0f);
    text ("DRY", 21.0f, 0.14f, dryCentre.x, dryCentre.y + 48.0f);
    text ("POWER", 15.0f, 0.22f, ledCentre.x, ledCentre.y - 25.0f);

    // Product name and what it is, between the knobs and the switch.
    ink.addPath (centredOn (fittedToWidth (textPath (faces.bold, 78.0f, "SUBKARN", 0.12f), 400.0f), midX, 392.0f));
    text ("ANALOG SUB OCTAVE", 19.0f, 0.3f, midX, 448.0f, false);

    // The maker's mark under the switch.
    auto mark = logoPath (faces);
    mark.applyTransform (mark.getTransformToScaleToFit (midX - 95.0f, 760.0f, 190.0f, 56.0f, true));
    ink.addPath (mark);
    return ink;
}

Rgba shadeScrew (float dx, float dy, float turn)
{
    const float r = std::sqrt (dx * dx + dy * dy);
    if (r > screwRadius + 0.5f)
        return {};
    const float q = r / screwRadius;
    const float ux = r > 0.0f ? dx / r : 0.0f, uy = r > 0.0f ? dy / r : 0.0f;
    const float bend = 0.5f * q + 1.6f * q * q * q;
    const Vec3 n = Vec3 { ux * bend, uy * bend, 1.0f }.normalised();
    Rgb colour = Rgb { 0.85f, 0.85f, 0.87f } * (0.12f + 0.8f * chromeEnvironment (n)) + Rgb { 1, 1, 1 } * (0.4f * specular (n, 50.0f));

    // Cross recess, dark, its far walls catching some light.
    const float c = std::cos (turn), s = std::sin (turn);
    const float a = dx * c + dy * s, b = -dx * s + dy * c;
    const float slot = std::min (std::max (std::abs (a) - 1.0f, std::abs (b) - 5.4f), std::max (std::abs (b) - 1.0f, std::abs (a) - 5.4f));
    const float recess = coverage (slot * 2.0f);
    const Rgb inside = Rgb { 0.12f, 0.12f, 0.13f } + Rgb { 0.3f, 0.3f, 0.31f } * clamp01 ((dx + dy) * 0.15f);
    colour = mix (colour, inside, recess);
    return Rgba::covered (colour, coverage (r - screwRadius));
}
} // namespace

Layer drawPedal (const Faces& faces)
{
    const auto ink = pathMask (legends (faces), pedal.w, pedal.h);

    auto body = render (pedal.w, pedal.h, 2, [&] (float x, float y) {
        const float d = bodyDistance (x, y);
        if (d > 0.5f)
            return Rgba {};

        // Rounded bevel: the normal leans outwards near the edge.
        const float e = 0.5f;
        const float gx = (bodyDistance (x + e, y) - bodyDistance (x - e, y)) / (2.0f * e);
        const float gy = (bodyDistance (x, y + e) - bodyDistance (x, y - e)) / (2.0f * e);
        const float inset = std::max (0.0f, -d);
        const float lean = 1.7f * std::pow (1.0f - std::min (1.0f, inset / bevel), 2.0f);

        // Powder coat: a faint orange peel in the normal.
        const float peelX = valueNoise (x / 2.6f, y / 2.6f, 11u) - 0.5f;
        const float peelY = valueNoise (x / 2.6f + 40.0f, y / 2.6f, 13u) - 0.5f;
        const Vec3 n = Vec3 { gx * lean + peelX * 0.05f, gy * lean + peelY * 0.05f, 1.0f }.normalised();

        // A gentle fall-off of the light across the face, from the top left,
        // and the soft reflection of the light in the satin paint there.
        const float fx = x / static_cast<float> (pedal.w), fy = y / static_cast<float> (pedal.h);
        const float across = 1.08f - 0.2f * (0.35f * fx + 0.65f * fy);
        const float sheen = 0.035f * std::exp (-((fx - 0.2f) * (fx - 0.2f) * 6.0f + (fy - 0.12f) * (fy - 0.12f) * 14.0f));
        const float grain = (hash (static_cast<int> (x), static_cast<int> (y), 19u) - 0.5f) * 0.05f;
        Rgb colour = paint * ((0.5f + 0.72f * diffuse (n)) * across + grain)
                     + Rgb { 1, 1, 1 } * (sheen + 0.05f * specular (n, 8.0f) + 0.10f * specular (n, 45.0f));

        // Printed legends: thin cream ink, lit like the paint under it.
        const float m = ink.at (static_cast<int> (x), static_cast<int> (y)) * (0.92f + 0.08f * hash (static_cast<int> (x), static_cast<int> (y), 23u));
        if (m > 0.0f)
            colour = mix (colour, hexRgb (cream) * ((0.78f + 0.3f * diffuse (n)) * across), m);

        return Rgba::covered (colour, coverage (d));
    });

    // Screws, each with a little contact shadow, drawn in a small square
    // round the screw.
    constexpr int box = 32;
    for (std::size_t i = 0; i < std::size (screws); ++i)
    {
        const int ox = static_cast<int> (screws[i].x) - box / 2, oy = static_cast<int> (screws[i].y) - box / 2;
        const float cx = screws[i].x - static_cast<float> (ox), cy = screws[i].y - static_cast<float> (oy);
        const auto head = renderMask (box, box, 3, [&] (float x, float y) {
            const float dx = x - cx, dy = y - cy;
            return coverage (std::sqrt (dx * dx + dy * dy) - screwRadius);
        });
        auto screw = shadowOf (head, 1, 2, 1.4f, 0.7f);
        const float turn = screwTurn[i];
        screw.over (render (box, box, 3, [&] (float x, float y) { return shadeScrew (x - cx, y - cy, turn); }));
        body.over (screw, ox, oy);
    }
    return body;
}
} // namespace subkarn::artwork
