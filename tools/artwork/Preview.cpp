/*
 * Builds a preview of the whole editor. drawPreview copies the backdrop and composites the pedal
 * onto it, then places each part at its layout position offset by the pedal's origin. It converts
 * the result to an opaque JUCE image, mockEditorText draws the editor's text and simple controls
 * on it with JUCE Graphics, and the image is turned back into a premultiplied layer. Later parts
 * cover earlier ones, so the pedal has to go down before anything that sits on it.
 */
#include "tools/artwork/Preview.h"

#include "tools/artwork/Layout.h"

namespace subkarn::artwork
{
namespace
{
using namespace layout;

// Strips stack frames top to bottom, so frame n starts at row n × frameHeight; crop does not clip,
// so the frame must exist in the strip.
Layer frameOf (const Layer& strip, int frameHeight, int frame)
{
    return strip.crop (0, frame * frameHeight, strip.width(), frameHeight);
}

void mockEditorText (juce::Image& image, const Faces& faces, const juce::Typeface::Ptr& icons, const juce::Path& logo)
{
    juce::Graphics g (image);
    // The theme colour is 0xRRGGBB; OR-ing in 0xff000000 makes it fully opaque.
    const auto text = juce::Colour (0xff000000u | cream);
    g.setColour (text);

    // Top bar: logo, preset name, buttons, version.
    auto mark = logo;
    const auto own = mark.getBounds(); // the logo's own size is its ink
    // Fits the logo, proportions kept, into a box at (20, 16) that is 0.24 of its own extent: a
    // logo reaching x = 860 gets a box 206.4 px wide.
    mark.applyTransform (mark.getTransformToScaleToFit (20.0f, 16.0f, 0.24f * own.getRight(), 0.24f * own.getBottom(), true));
    g.fillPath (mark);

    g.setFont (juce::Font (faces.regular).withHeight (28.0f));
    g.drawText ("Default", 475, 6, 450, 54, juce::Justification::centred);
    struct Icon
    {
        int glyph, x;
        float size;
    };
    const Icon buttons[] = { { 0xf0d9, 421, 36.0f }, { 0xf0da, 925, 36.0f }, { 0xf0c7, 979, 28.0f }, { 0xf00d, 1033, 28.0f }, { 0xf01e, 367, 24.0f }, { 0xf074, 313, 24.0f } };
    for (const auto& b : buttons)
    {
        g.setFont (juce::Font (icons).withHeight (b.size));
        g.drawText (juce::String::charToString (static_cast<juce::juce_wchar> (b.glyph)), b.x, 6, 54, 54, juce::Justification::centred);
    }
    g.setFont (juce::Font (faces.bold).withHeight (24.0f));
    g.drawText ("HQ", 259, 4, 54, 54, juce::Justification::centred);
    g.setFont (juce::Font (faces.regular).withHeight (18.0f));
    g.drawText ("- v1.2.1", 452, 46, 496, 54, juce::Justification::centred);

    // Bottom row: captions, the circuit menu and the four small knobs.
    g.setFont (juce::Font (faces.regular).withHeight (24.0f).withExtraKerningFactor (0.1f));
    const char* captions[] = { "TYPE", "TRACK", "IN", "OUT", "MIX" };
    // Each caption gets a 111 px cell starting at x = 422, so MIX, the fifth, spans 866 to 977.
    for (int i = 0; i < 5; ++i)
        g.drawText (captions[i], 422 + 111 * i, 996, 111, 24, juce::Justification::centred);
    g.drawRect (416, 1026, 120, 34, 1);
    g.setFont (juce::Font (faces.bold).withHeight (20.0f));
    g.drawText ("Env Synth", 416, 1026, 120, 34, juce::Justification::centred);
    // Each small knob mock is a dimmed, slightly translucent disc with a 2 px ring inset by 1 px,
    // 111 px apart like the captions.
    for (int x : { 570, 681, 792, 903 })
    {
        g.setColour (text.darker (0.4f).withAlpha (0.8f));
        g.fillEllipse (static_cast<float> (x), 1026.0f, 34.0f, 34.0f);
        g.setColour (text);
        g.drawEllipse (static_cast<float> (x) + 1.0f, 1027.0f, 32.0f, 32.0f, 2.0f);
    }
}
} // namespace

Layer drawPreview (const PreviewParts& p, const Faces& faces, const juce::Typeface::Ptr& icons)
{
    const int middle = knobFrames / 2 - 1; // frame 63, the pointer straight up
    Layer canvas = p.backdrop;
    canvas.over (p.pedal, pedal.x, pedal.y);
    canvas.over (frameOf (p.knobOct1, largeKnobFrameH, middle), pedal.x + knobOct1.x, pedal.y + knobOct1.y);
    canvas.over (frameOf (p.knobOct2, largeKnobFrameH, middle), pedal.x + knobOct2.x, pedal.y + knobOct2.y);
    canvas.over (frameOf (p.knobDry, smallKnobFrameH, middle), pedal.x + knobDry.x, pedal.y + knobDry.y);
    canvas.over (frameOf (p.led, ledFrameH, 1), pedal.x + led.x, pedal.y + led.y);
    canvas.over (p.footswitchUp, pedal.x + footswitch.x, pedal.y + footswitch.y);
    canvas.over (p.plateSquare1, pedal.x + plate1.x, pedal.y + plate1.y);
    canvas.over (p.plateFiltEnv, pedal.x + plate2.x, pedal.y + plate2.y);

    // Opaque conversion drops the canvas alpha, so fromImage reads alpha 1 everywhere.
    auto image = canvas.toImage (true);
    mockEditorText (image, faces, icons, p.logo);
    return Layer::fromImage (image);
}
} // namespace subkarn::artwork
