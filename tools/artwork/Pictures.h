#pragma once

// Every picture the plug-in embeds, each drawn by its own file.

#include "tools/artwork/Raster.h"
#include "tools/artwork/Text.h"

namespace subkarn::artwork
{
enum class KnobKind
{
    oct1, // right large knob
    oct2, // left large knob
    dry // small knob
};

Layer drawBackdrop();
Layer drawPedal (const Faces&);
// All frames stacked vertically, frame 0 at the minimum.
Layer drawKnobStrip (KnobKind);
Layer drawLedStrip();
Layer drawFootswitch (bool pressed);
Layer drawPlate (const Faces&, const juce::String& text, int width);

// The maker's wordmark as one path in the logo's own 860 x 250 space.
juce::Path logoPath (const Faces&);
juce::String logoSvg (const juce::Path&);
Layer drawAboutLogo (const juce::Path&);
} // namespace subkarn::artwork
