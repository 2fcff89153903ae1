// The artwork generator writes the same bytes on every run, so a build is
// reproducible and what the plug-in embeds is what the sources draw; the
// pixels the plug-in decodes are exactly the PNGs'.

#include "SubkarnArtData.h"
#include "resources/PixelFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Pairs each file the generator writes with the bytes the build embedded for it, so one loop can
// compare a fresh run against what the build linked in.
struct Output
{
    const char* file;
    const unsigned char* data;
    std::size_t size;
};

// Runs the generator once into an empty folder. It then checks three things: every output matches
// its embedded copy byte for byte, every .pixels output decodes to exactly the pixels of the PNG
// written beside it, and the installed icons match the build's artwork folder.
TEST (ArtworkGenerator, ASecondRunWritesTheSameBytesAsTheBuildEmbedded)
{
    namespace d = subkarn::assets::data;
    const Output outputs[] = {
        { "backdrop.pixels", d::backdrop, d::backdropSize },
        { "pedal.pixels", d::pedal, d::pedalSize },
        { "knob-oct1.pixels", d::knobOct1, d::knobOct1Size },
        { "knob-oct2.pixels", d::knobOct2, d::knobOct2Size },
        { "knob-dry.pixels", d::knobDry, d::knobDrySize },
        { "led.pixels", d::led, d::ledSize },
        { "footswitch-up.pixels", d::footswitchUp, d::footswitchUpSize },
        { "footswitch-down.pixels", d::footswitchDown, d::footswitchDownSize },
        { "plate-square1.pixels", d::plateSquare1, d::plateSquare1Size },
        { "plate-square2.pixels", d::plateSquare2, d::plateSquare2Size },
        { "plate-filtenv.pixels", d::plateFiltEnv, d::plateFiltEnvSize },
        { "plate-drive.pixels", d::plateDrive, d::plateDriveSize },
        { "about-logo.pixels", d::aboutLogo, d::aboutLogoSize },
        { "logo.svg", d::logo, d::logoSize },
    };

    // getNonexistentChildFile picks a name that is not in use yet, so files left over from an
    // earlier run can never stand in for this run's output.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("subkarn-artwork-run", "", false);
    juce::ChildProcess generator;
    // The arguments are the generator, the output folder and the three font files. Only stderr is
    // captured, so its text can be printed when the exit code is non-zero.
    ASSERT_TRUE (generator.start (juce::StringArray { SUBKARN_ARTWORK_PATH, folder.getFullPathName(),
                                                      SUBKARN_FONT_REGULAR, SUBKARN_FONT_BOLD, SUBKARN_FONT_ICONS },
                                  juce::ChildProcess::wantStdErr));
    // This collects stderr until the generator closes it. The wait after it then allows up to
    // 300000 ms before the test gives up.
    const auto messages = generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (300000));
    ASSERT_EQ (generator.getExitCode(), 0u) << messages;

    for (const auto& o : outputs)
    {
        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile (o.file).loadFileAsData (written)) << o.file;
        EXPECT_TRUE (written.matches (o.data, o.size)) << o.file << " differs from the embedded copy";

        // The plug-in's pixels are exactly the PNG's as JUCE reads it.
        const auto file = folder.getChildFile (o.file);
        // Only the .pixels outputs are checked against a PNG of the same name. The logo.svg entry
        // skips this block.
        if (file.hasFileExtension ("pixels"))
        {
            const auto fromPng = juce::ImageFileFormat::loadFrom (file.withFileExtension ("png"));
            const auto embedded = subkarn::assets::readPixelFile (o.data, o.size);
            ASSERT_TRUE (fromPng.isValid() && embedded.isValid()) << o.file;
            ASSERT_EQ (embedded.getFormat(), fromPng.getFormat()) << o.file;
            ASSERT_EQ (embedded.getBounds(), fromPng.getBounds()) << o.file;
            const juce::Image::BitmapData a (embedded, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (fromPng, juce::Image::BitmapData::readOnly);
            // Each row is compared over width × pixelStride bytes rather than the line stride, so
            // any padding after a row's pixels is ignored. For example, a 7-pixel-wide image with
            // a stride of 4 compares 28 bytes per row.
            const auto rowBytes = static_cast<std::size_t> (a.width * a.pixelStride);
            for (int y = 0; y < a.height; ++y)
                ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), rowBytes), 0) << o.file << " row " << y;
        }
    }

    // The application's icons, installed rather than embedded: the same
    // bytes as the build's.
    for (const auto* icon : { "app-icon-48.png", "app-icon-64.png", "app-icon-128.png", "app-icon-256.png" })
    {
        // The icons are not embedded, so the run's copies are compared with the files in the
        // build's artwork folder.
        juce::MemoryBlock again, built;
        ASSERT_TRUE (folder.getChildFile (icon).loadFileAsData (again)) << icon;
        ASSERT_TRUE (juce::File (SUBKARN_ARTWORK_DIR).getChildFile (icon).loadFileAsData (built)) << icon;
        EXPECT_TRUE (again == built) << icon;
    }
    // A failed ASSERT above returns before this line, so the folder is only removed after a run
    // that got this far.
    folder.deleteRecursively();
}

// The reader refuses what is not a whole, well-formed picture instead of
// reading past it.
TEST (PixelFile, RefusesDamagedData)
{
    // A 7×5 transparent image with one half-transparent pixel at (3, 2) gives a small file whose
    // round trip can be checked at a known spot.
    juce::Image image (juce::Image::ARGB, 7, 5, true);
    image.setPixelAt (3, 2, juce::Colours::orange.withAlpha (0.5f));
    const auto file = subkarn::assets::makePixelFile (image);
    ASSERT_FALSE (file.isEmpty());
    const auto back = subkarn::assets::readPixelFile (file.getData(), file.getSize());
    ASSERT_TRUE (back.isValid());
    EXPECT_EQ (back.getPixelAt (3, 2), image.getPixelAt (3, 2));

    const auto* bytes = static_cast<const unsigned char*> (file.getData());
    // Both a file one byte short and its first 12 bytes alone must be refused rather than read
    // past their end.
    EXPECT_FALSE (subkarn::assets::readPixelFile (bytes, file.getSize() - 1).isValid()) << "truncated";
    EXPECT_FALSE (subkarn::assets::readPixelFile (bytes, 12).isValid()) << "header only";
    // Each copy has the byte at one of these offsets flipped, and every such copy must fail to
    // read.
    for (const std::size_t at : { std::size_t { 0 }, std::size_t { 4 }, std::size_t { 12 }, std::size_t { 16 } })
    {
        // The copy keeps the original file intact, so each iteration damages exactly one byte.
        juce::MemoryBlock damaged (file);
        static_cast<unsigned char*> (damaged.getData())[at] ^= 0x5a;
        EXPECT_FALSE (subkarn::assets::readPixelFile (damaged.getData(), damaged.getSize()).isValid()) << "byte " << at;
    }
}
} // namespace
