#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts on the typefaces embedded in the plug-in. The typefaces are decoded
// once per process and shared; fonts are made per call.
namespace quorvia::fonts
{
juce::Font regular (float height);
juce::Font bold (float height);
juce::Font icons (float height);
} // namespace quorvia::fonts
