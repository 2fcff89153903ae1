// One JUCE initialiser for the run makes this the message thread, as the
// host's main thread is inside a host. Every store and processor made here
// keeps its folders in a scratch folder, never in the real home folder.
#include "tests/controls/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<SubkarnAudioProcessor> sharedProcessor;
}

SubkarnAudioProcessor& subkarn::test::processor()
{
    return *sharedProcessor;
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("subkarn-views-tests", {});
    scratch.createDirectory();
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    // The folder choosers start in the home folder; keep that in the scratch
    // folder too.
    setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    sharedProcessor = std::make_unique<SubkarnAudioProcessor>();
    const auto result = RUN_ALL_TESTS();
    sharedProcessor.reset();
    scratch.deleteRecursively();
    return result;
}
