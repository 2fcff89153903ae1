#include "tests/processor/TestProcessor.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // One JUCE initialiser for the run makes this the message thread, as the
    // host's main thread is inside a host.
    juce::ScopedJuceInitialiser_GUI juce;
    subkarn::test::isolateSharedFolders();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
