// A real DAW: Debian's Ardour 7, headless through its Lua session tool with
// the dummy audio backend, finds the installed LV2 and VST3 builds, runs
// audio through both, and gets them back from a saved session (the checks
// themselves are in ardour/session.lua).

#include "tests/formats/ShellCommand.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
constexpr const char* ardourLua = "/usr/bin/ardour7-lua";
constexpr const char* vst3Scanner = "/usr/lib/ardour7/ardour-vst3-scanner";

using Run = subkarn::formats::CommandResult;

std::string quoted (const juce::String& s) { return "'" + s.replace ("'", "'\\''").toStdString() + "'"; }

// Runs a command line with a private home.
Run run (const juce::File& home, const std::string& command)
{
    const auto h = home.getFullPathName();
    return subkarn::formats::runCommand ("env HOME=" + quoted (h) + " XDG_DATA_HOME=" + quoted (h + "/.local/share")
                                         + " XDG_CONFIG_HOME=" + quoted (h + "/.config")
                                         + " XDG_CACHE_HOME=" + quoted (h + "/.cache") + " " + command);
}

// The session tool's own lines: our checks and levels, not Ardour's chatter.
std::string checksIn (const std::string& output)
{
    std::string kept;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("ok:") || line.startsWith ("FAIL:") || line.startsWith ("levels:")
            || line.startsWith ("VST3 at") || line.startsWith ("Error"))
            kept += line.toStdString() + "\n";
    return kept;
}
} // namespace

TEST (ArdourSession, ScansInsertsProcessesAndReopensBothBuilds)
{
    if (::access (ardourLua, X_OK) != 0 || ::access (vst3Scanner, X_OK) != 0)
        GTEST_SKIP() << "Ardour 7 is not installed";
#if SUBKARN_SANITIZED
    GTEST_SKIP() << "an uninstrumented host cannot load a sanitizer build";
#endif

    const juce::TemporaryFile scratch;
    const auto home = scratch.getFile().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());

    // Installed the way a user installs, into this home.
    const auto install = run (home, "/bin/bash " + quoted (SUBKARN_INSTALL_SCRIPT) + " --build-dir " + quoted (SUBKARN_BUILD_FOLDER));
    ASSERT_EQ (install.status, 0) << install.output;

    // Ardour trusts a VST3 scan cache only when it is strictly newer than
    // the module, counted in whole seconds, so a scan in the same second as
    // the install would leave the plug-in unlisted. A user scans later.
    const auto module = home.getChildFile (".vst3/Subkarn.vst3/Contents/x86_64-linux/Subkarn.so");
    ASSERT_TRUE (module.existsAsFile());
    const auto installedSecond = module.getLastModificationTime().toMilliseconds() / 1000;
    while (juce::Time::currentTimeMillis() / 1000 <= installedSecond)
        juce::Thread::sleep (50);

    // Ardour's own VST3 scanner, as its plug-in scan runs it; LV2 bundles
    // are found through lilv when the session starts.
    const auto scan = run (home, "env LD_LIBRARY_PATH=/usr/lib/ardour7 " + std::string (vst3Scanner) + " -f "
                                     + quoted (home.getChildFile (".vst3/Subkarn.vst3").getFullPathName()));
    ASSERT_EQ (scan.status, 0) << scan.output;

    const auto session = quoted (scratch.getFile().getChildFile ("session").getFullPathName());
    const auto script = quoted (SUBKARN_ARDOUR_SCRIPT);
    const auto created = run (home, std::string (ardourLua) + " " + script + " create " + session);
    EXPECT_EQ (created.status, 0) << checksIn (created.output) << "\n"
                                  << created.output;
    const auto reopened = run (home, std::string (ardourLua) + " " + script + " reload " + session);
    EXPECT_EQ (reopened.status, 0) << checksIn (reopened.output) << "\n"
                                   << reopened.output;

    std::printf ("%s%s", checksIn (created.output).c_str(), checksIn (reopened.output).c_str());
}
