// subkarn-artwork: draws every picture the plug-in embeds, the logo and a
// preview of the whole editor canvas.
//
//   subkarn-artwork OUTPUT_FOLDER REGULAR.ttf BOLD.ttf ICONS.ttf
//
// The output depends on nothing but these inputs: no clock, no randomness
// beyond fixed seeds, so every run writes the same bytes.

#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/PngFile.h"
#include "tools/artwork/Preview.h"

#include <cstdio>

namespace
{
using namespace subkarn::artwork;

juce::Typeface::Ptr loadFace (const char* path)
{
    juce::MemoryBlock data;
    if (! juce::File (juce::String (juce::CharPointer_UTF8 (path))).loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

struct Writer
{
    juce::File folder;
    bool ok = true;

    void png (const char* name, const Layer& layer, bool opaque = false)
    {
        if (! writePng (layer, folder.getChildFile (name).getFullPathName().toStdString(), opaque))
        {
            std::fprintf (stderr, "subkarn-artwork: cannot write %s\n", name);
            ok = false;
        }
    }

    void text (const char* name, const juce::String& content)
    {
        if (! folder.getChildFile (name).replaceWithText (content, false, false, "\n"))
        {
            std::fprintf (stderr, "subkarn-artwork: cannot write %s\n", name);
            ok = false;
        }
    }
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: subkarn-artwork OUTPUT_FOLDER REGULAR.ttf BOLD.ttf ICONS.ttf\n");
        return 2;
    }

    // Typefaces live in JUCE's GUI side; the initialiser also frees JUCE's
    // font caches at the end. No display is needed.
    juce::ScopedJuceInitialiser_GUI juce;

    const Faces faces { loadFace (argv[2]), loadFace (argv[3]) };
    const auto icons = loadFace (argv[4]);
    if (faces.regular == nullptr || faces.bold == nullptr || icons == nullptr)
    {
        std::fprintf (stderr, "subkarn-artwork: cannot load the typefaces\n");
        return 1;
    }

    Writer out { juce::File (juce::String (juce::CharPointer_UTF8 (argv[1]))) };
    if (! out.folder.createDirectory())
    {
        std::fprintf (stderr, "subkarn-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    const auto backdrop = drawBackdrop();
    const auto pedal = drawPedal (faces);
    const auto oct1 = drawKnobStrip (KnobKind::oct1);
    const auto oct2 = drawKnobStrip (KnobKind::oct2);
    const auto dry = drawKnobStrip (KnobKind::dry);
    const auto led = drawLedStrip();
    const auto up = drawFootswitch (false);
    const auto down = drawFootswitch (true);
    const auto square1 = drawPlate (faces, "SQUARE 1", layout::plateWideW);
    const auto square2 = drawPlate (faces, "SQUARE 2", layout::plateW);
    const auto filtEnv = drawPlate (faces, "FILT. ENV.", layout::plateW);
    const auto drive = drawPlate (faces, "DRIVE", layout::plateW);
    const auto logo = logoPath (faces);

   
    out.png ("backdrop.png", backdrop, true);
    out.png ("pedal.png", pedal);
    out.png ("knob-oct1.png", oct1);
    out.png ("knob-oct2.png", oct2);
    out.png ("knob-dry.png", dry);
    out.png ("led.png", led);
    out.png ("footswitch-up.png", up);
    out.png ("footswitch-down.png", down);
    out.png ("plate-square1.png", square1);
    out.png ("plate-square2.png", square2);
    out.png ("plate-filtenv.png", filtEnv);
    out.png ("plate-drive.png", drive);
    out.png ("about-logo.png", drawAboutLogo (logo));
    out.text ("logo.svg", logoSvg (logo));

   
    const PreviewParts parts { backdrop, pedal, oct1, oct2, dry, led, up, square1, filtEnv, logo };
    out.png ("preview.png", drawPreview (parts, faces, icons), true);

   
    return out.ok ? 0 : 1;
}
