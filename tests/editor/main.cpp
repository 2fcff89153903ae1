// One JUCE initialiser for the run makes this the message thread, as the
// host's main thread is inside a host. Settings and presets live in a
// scratch folder of the run's own.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("subkarn-editor-tests", {});
    scratch.createDirectory();
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();
    scratch.deleteRecursively();
    return result;
}
