#pragma once

#include "tools/artwork/Raster.h"
#include "tools/artwork/Text.h"

namespace subkarn::artwork
{
struct PreviewParts
{
    const Layer& backdrop;
    const Layer& pedal;
    const Layer& knobOct1;
    const Layer& knobOct2;
    const Layer& knobDry;
    const Layer& led;
    const Layer& footswitchUp;
    const Layer& plateSquare1;
    const Layer& plateFiltEnv;
    const juce::Path& logo;
};

// Every picture at its place on the canvas as the editor shows it: knobs at
// a middle frame, the LED lit, the "Env Synth" circuit's plates. The top
// bar's and bottom row's text and small controls are mocked in with the
// theme colour, to judge how they read on the backdrop.
Layer drawPreview (const PreviewParts&, const Faces& faces, const juce::Typeface::Ptr& icons);
} // namespace subkarn::artwork
