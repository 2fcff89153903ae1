#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // This thread plays the host's main (message) thread.
    juce::ScopedJuceInitialiser_GUI juce;
    subkarn::enginetest::isolateSharedFolders();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
