#pragma once

// Text and vector shapes through JUCE's own path renderer: legends, plate
// engravings and the logo's letters come out as coverage masks or paths.

#include "tools/artwork/Raster.h"

namespace subkarn::artwork
{
struct Faces
{
    juce::Typeface::Ptr regular, bold;
};

// One line of text as a path with its baseline at y = 0, letter-spaced by
// `tracking` (a fraction of the font height added after every letter).
juce::Path textPath (const juce::Typeface::Ptr& face, float height, const juce::String& text, float tracking);

// The path moved so that the centre of its ink lies at (cx, cy).
juce::Path centredOn (juce::Path path, float cx, float cy);

// Scaled down about its centre, if needed, so its ink is at most `maxWidth` wide.
juce::Path fittedToWidth (juce::Path path, float maxWidth);

// The path's coverage in a mask of the given size.
Mask pathMask (const juce::Path& path, int width, int height);
} // namespace subkarn::artwork
