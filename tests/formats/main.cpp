#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // The thread that runs the tests is the host's message thread, as a DAW's
    // main thread is: JUCE's VST3 and LV2 hosting expect every call there.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
