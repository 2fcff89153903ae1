/*
 * Turns text into vector paths and paths into coverage masks. textPath lays out one line with
 * JUCE's GlyphArrangement, and centredOn and fittedToWidth move and shrink the path by its ink
 * bounds. pathMask fills the path white into a single-channel image and copies its bytes into a
 * Mask.
 */
#include "tools/artwork/Text.h"

namespace subkarn::artwork
{
juce::Path textPath (const juce::Typeface::Ptr& face, float height, const juce::String& text, float tracking)
{
    const auto font = juce::Font (face).withHeight (height).withExtraKerningFactor (tracking);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

juce::Path centredOn (juce::Path path, float cx, float cy)
{
    const auto bounds = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (cx - bounds.getCentreX(), cy - bounds.getCentreY()));
    return path;
}

juce::Path fittedToWidth (juce::Path path, float maxWidth)
{
    const auto bounds = path.getBounds();
    if (bounds.getWidth() > maxWidth)
    {
        const float k = maxWidth / bounds.getWidth();
        // The scale is uniform about the ink centre, so the centre stays put: ink 200 wide with a
        // 150 limit scales by 0.75.
        path.applyTransform (juce::AffineTransform::scale (k, k, bounds.getCentreX(), bounds.getCentreY()));
    }
    return path;
}

Mask pathMask (const juce::Path& path, int width, int height)
{
    juce::Image image (juce::Image::SingleChannel, width, height, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillPath (path);
    }
    Mask mask (width, height);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.at (x, y) = static_cast<float> (*data.getPixelPointer (x, y)) / 255.0f;
    return mask;
}
} // namespace subkarn::artwork
