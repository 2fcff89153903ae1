// subkarn-artwork: draws every picture the plug-in embeds, the logo, a
// preview of the whole editor canvas and the application's icon.
//
//   subkarn-artwork OUTPUT_FOLDER REGULAR.ttf BOLD.ttf ICONS.ttf
//
// The output depends on nothing but these inputs: no clock, no randomness
// beyond fixed seeds, so every run writes the same bytes.

#include "tools/artwork/Icon.h"
#include "tools/artwork/Layout.h"
#include "tools/artwork/Pictures.h"
#include "tools/artwork/PngFile.h"
#include "tools/artwork/Preview.h"
#include "resources/PixelFile.h"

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

    // A picture the plug-in embeds: the PNG, and the same pixels as JUCE
    // reads them from it in the plug-in's own format (stem.pixels).
    void picture (const char* stem, const Layer& layer, bool opaque = false)
    {
        const auto pngName = juce::String (stem) + ".png";
        png (pngName.toRawUTF8(), layer, opaque);
        if (! ok)
            return;
        const auto pixels = subkarn::assets::makePixelFile (juce::ImageFileFormat::loadFrom (folder.getChildFile (pngName)));
        const auto target = folder.getChildFile (juce::String (stem) + ".pixels");
        const juce::TemporaryFile temporary (target);
        if (pixels.isEmpty() || ! temporary.getFile().replaceWithData (pixels.getData(), pixels.getSize())
            || ! temporary.overwriteTargetFileWithTemporary())
        {
            std::fprintf (stderr, "subkarn-artwork: cannot write %s.pixels\n", stem);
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


    out.picture ("backdrop", backdrop, true);
    out.picture ("pedal", pedal);
    out.picture ("knob-oct1", oct1);
    out.picture ("knob-oct2", oct2);
    out.picture ("knob-dry", dry);
    out.picture ("led", led);
    out.picture ("footswitch-up", up);
    out.picture ("footswitch-down", down);
    out.picture ("plate-square1", square1);
    out.picture ("plate-square2", square2);
    out.picture ("plate-filtenv", filtEnv);
    out.picture ("plate-drive", drive);
    out.picture ("about-logo", drawAboutLogo (logo));
    out.text ("logo.svg", logoSvg (logo));


    const PreviewParts parts { backdrop, pedal, oct1, oct2, dry, led, up, square1, filtEnv, logo };
    out.png ("preview.png", drawPreview (parts, faces, icons), true);

    // The Standalone application's icon for the desktop's menus.
    const IconParts iconParts { pedal, oct1, oct2, dry, led, up };
    for (const auto size : appIconSizes)
    {
        const auto name = "app-icon-" + juce::String (size) + ".png";
        out.png (name.toRawUTF8(), drawAppIcon (iconParts, size));
    }


    return out.ok ? 0 : 1;
}
