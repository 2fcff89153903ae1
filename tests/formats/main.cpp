#include "tests/formats/FormatHosts.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // A private home for the whole run: JUCE's LV2 host reads ~/.lv2, the
    // plug-ins keep their settings below XDG_DATA_HOME, JUCE's applications
    // theirs below XDG_CONFIG_HOME. None of it may touch the real home.
    const auto home = juce::File::createTempFile ("subkarn-format-tests");
    home.createDirectory();
    const auto path = home.getFullPathName();
    setenv ("HOME", path.toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", (path + "/.local/share").toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", (path + "/.config").toRawUTF8(), 1);

    // JUCE's LV2 host looks in ~/.lv2 (and /usr/lib/lv2) when it starts;
    // there it finds the built bundle. (A second search path would make its
    // lilv world reload every plug-in class, and lilv leaks the old ones.)
    home.getChildFile (".lv2").createDirectory();
    juce::File (subkarn::formats::artefactPath (subkarn::formats::Artefact::lv2)).createSymbolicLink (home.getChildFile (".lv2/Subkarn.lv2"), true);

    int result = 0;
    {
        // The thread that runs the tests is the host's message thread, as a
        // DAW's main thread is: JUCE's VST3 and LV2 hosting expect every
        // call there.
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
