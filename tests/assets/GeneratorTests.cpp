// The artwork generator writes the same bytes on every run, so a build is
// reproducible and what the plug-in embeds is what the sources draw.

#include "SubkarnArtData.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// One generated file as the test knows it: the name the generator writes it under, paired with the
// bytes and length compiled into the plug-in.
struct Output
{
    const char* file;
    const unsigned char* data;
    std::size_t size;
};

// Runs the generator executable again into a new folder and compares every output file with the
// copy the build embedded, so any difference between the drawing sources and the embedded artwork
// fails here.
TEST (ArtworkGenerator, ASecondRunWritesTheSameBytesAsTheBuildEmbedded)
{
    namespace d = subkarn::assets::data;
    const Output outputs[] = {
        { "backdrop.png", d::backdrop, d::backdropSize },
        { "pedal.png", d::pedal, d::pedalSize },
        { "knob-oct1.png", d::knobOct1, d::knobOct1Size },
        { "knob-oct2.png", d::knobOct2, d::knobOct2Size },
        { "knob-dry.png", d::knobDry, d::knobDrySize },
        { "led.png", d::led, d::ledSize },
        { "footswitch-up.png", d::footswitchUp, d::footswitchUpSize },
        { "footswitch-down.png", d::footswitchDown, d::footswitchDownSize },
        { "plate-square1.png", d::plateSquare1, d::plateSquare1Size },
        { "plate-square2.png", d::plateSquare2, d::plateSquare2Size },
        { "plate-filtenv.png", d::plateFiltEnv, d::plateFiltEnvSize },
        { "plate-drive.png", d::plateDrive, d::plateDriveSize },
        { "about-logo.png", d::aboutLogo, d::aboutLogoSize },
        { "logo.svg", d::logo, d::logoSize },
    };

    // getNonexistentChildFile picks a name not yet taken in the temp directory, so files from an
    // earlier run are never read back as this run's output.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("subkarn-artwork-run", "", false);
    juce::ChildProcess generator;
    // The executable is followed by the output folder and three font files; wantStdErr keeps the
    // generator's error text so it can be printed with a failing exit code.
    ASSERT_TRUE (generator.start (juce::StringArray { SUBKARN_ARTWORK_PATH, folder.getFullPathName(),
                                                      SUBKARN_FONT_REGULAR, SUBKARN_FONT_BOLD, SUBKARN_FONT_ICONS },
                                  juce::ChildProcess::wantStdErr));
    const auto messages = generator.readAllProcessOutput();
    // Waits up to 300000 ms, that is five minutes, before giving up on the generator.
    ASSERT_TRUE (generator.waitForProcessToFinish (300000));
    ASSERT_EQ (generator.getExitCode(), 0u) << messages;

    for (const auto& o : outputs)
    {
        juce::MemoryBlock written;
        // matches compares length as well as content, so a file that is longer or shorter than the
        // embedded copy fails too.
        ASSERT_TRUE (folder.getChildFile (o.file).loadFileAsData (written)) << o.file;
        EXPECT_TRUE (written.matches (o.data, o.size)) << o.file << " differs from the embedded copy";
    }
    folder.deleteRecursively();
}
} // namespace
