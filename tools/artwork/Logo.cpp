// The maker's wordmark: a ring holding a square wave, then QUORVIA in the
// bold face. One path, written as SVG (pure black ink, which the editor
// recolours) and rendered white for the About box.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/Shading.h"

namespace subkarn::artwork
{
juce::Path logoPath (const Faces& faces)
{
    // Drawn in a 858 x 250 box; the editor shows it at 0.24 of its own size,
    // which fills the top bar's logo menu (206 x 60).
    const float cx = 125.0f, cy = 125.0f, ringRadius = 114.0f;

    juce::Path mark;
    juce::Path ring;
    ring.addCentredArc (cx, cy, ringRadius, ringRadius, 0.0f, 0.0f, 2.0f * pi, true);
    ring.closeSubPath();
    juce::PathStrokeType (22.0f).createStrokedPath (mark, ring);

    // Two periods of a square wave across the ring.
    juce::Path wave;
    const float low = cy + 32.0f, high = cy - 32.0f, step = 40.0f, x0 = cx - 2.0f * step;
    wave.startNewSubPath (x0 - 16.0f, low);
    for (const float edge : { 0.5f, 1.5f, 2.5f, 3.5f })
    {
        const bool rising = edge == 0.5f || edge == 2.5f;
        wave.lineTo (x0 + step * edge, rising ? low : high);
        wave.lineTo (x0 + step * edge, rising ? high : low);
    }
    wave.lineTo (x0 + step * 4.0f + 16.0f, low);
    juce::Path waveShape;
    juce::PathStrokeType (18.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square).createStrokedPath (waveShape, wave);
    mark.addPath (waveShape);

    // Baseline at y = 0: scale about the origin, then centre the capitals
    // on the mark (Q's tail hangs below, as it should).
    const float textLeft = 292.0f, textRight = 856.0f;
    auto word = textPath (faces.bold, 200.0f, "QUORVIA", 0.1f);
    const float k = std::min (1.0f, (textRight - textLeft) / word.getBounds().getWidth());
    const float capHeight = -textPath (faces.bold, 200.0f, "UORVIA", 0.0f).getBounds().getY() * k;
    word.applyTransform (juce::AffineTransform::scale (k));
    word.applyTransform (juce::AffineTransform::translation (textLeft - word.getBounds().getX(), cy + capHeight * 0.5f));
    mark.addPath (word);

    // Its own size is its ink: moved to the origin.
    const auto bounds = mark.getBounds();
    mark.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()));
    return mark;
}

juce::String logoSvg (const juce::Path& path)
{
    juce::String d;
    auto number = [] (float v) { return juce::String (v, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); };
    juce::Path::Iterator it (path);
    while (it.next())
    {
        using Type = juce::Path::Iterator::PathElementType;
        switch (it.elementType)
        {
            case Type::startNewSubPath: d << "M" << number (it.x1) << " " << number (it.y1); break;
            case Type::lineTo: d << "L" << number (it.x1) << " " << number (it.y1); break;
            case Type::quadraticTo:
                d << "Q" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " " << number (it.y2);
                break;
            case Type::cubicTo:
                d << "C" << number (it.x1) << " " << number (it.y1) << " " << number (it.x2) << " " << number (it.y2)
                  << " " << number (it.x3) << " " << number (it.y3);
                break;
            case Type::closePath: d << "Z"; break;
        }
    }

    const auto bounds = path.getBounds();
    const juce::String w (static_cast<int> (std::ceil (bounds.getRight()))), h (static_cast<int> (std::ceil (bounds.getBottom())));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
           + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n"
                                                                          "<title>Quorvia</title>\n"
                                                                          "<path fill=\"#000000\" d=\""
           + d + "\"/>\n"
                 "</svg>\n";
}

Layer drawAboutLogo (const juce::Path& logo)
{
    const float w = static_cast<float> (layout::aboutLogoW), h = static_cast<float> (layout::aboutLogoH);
    auto path = logo;
    path.applyTransform (path.getTransformToScaleToFit (1.0f, 1.0f, w - 2.0f, h - 2.0f, true));
    Layer out (layout::aboutLogoW, layout::aboutLogoH);
    out.paint (pathMask (path, layout::aboutLogoW, layout::aboutLogoH), { 1.0f, 1.0f, 1.0f });
    return out;
}
} // namespace subkarn::artwork
