// The services use JUCE timers, files and threads; one JUCE initialiser for
// the whole run makes this thread the message thread, as it is in a host.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

// The writer process of the concurrent save test (ConcurrentSaveTest.cpp).
int runSaveWorker (int argc, char** argv);

int main (int argc, char** argv)
{
    if (argc >= 2 && std::strcmp (argv[1], "--save-worker") == 0)
        return runSaveWorker (argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
