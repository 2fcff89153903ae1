// The Standalone application as a user starts it: on a display with no
// audio device, it opens its window with the editor, and closing the window
// ends it cleanly.

#include "tests/formats/FormatHosts.h"

#include <gtest/gtest.h>

// X11 last: its macros (None, Bool) clash with names in the headers above.
#include "tests/shell/X11HostWindow.h"
#include "tests/formats/ScreenPixels.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace subkarn::formats;

namespace
{
using Clock = std::chrono::steady_clock;

// A top-level window with this title that is on screen, or 0.
Window findViewableWindow (Display* display, const char* title)
{
    for (const auto window : subkarn::test::findWindowsNamed (display, DefaultRootWindow (display), title))
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
            return window;
    }
    return 0;
}

// Waits for the child to end; its status, or -1 after the time-out.
int waitForExit (pid_t child, std::chrono::seconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end)
    {
        int status = 0;
        if (::waitpid (child, &status, WNOHANG) == child)
            return status;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return -1;
}
} // namespace

TEST (Standalone, StartsWithoutAnAudioDeviceShowsTheEditorAndQuitsCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command starts one)";

    // The editor the plug-ins show, for its size.
    juce::Rectangle<int> editorSize;
    {
        std::string error;
        auto vst3 = loadWithJuce (Format::vst3, error);
        ASSERT_NE (vst3.instance, nullptr) << error;
        std::unique_ptr<juce::AudioProcessorEditor> editor (vst3.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editorSize = editor->getLocalBounds();
        editor.reset();
        vst3.instance.reset();
        pumpMessages (50);
    }

    // Its own home: JUCE keeps the application's settings in ~/.config.
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    const auto log = home.getFile().getChildFile ("standalone.log");

    const auto standalone = artefactPath (Artefact::standalone);
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        const auto homePath = home.getFile().getFullPathName();
        ::setenv ("HOME", homePath.toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", (homePath + "/.config").toRawUTF8(), 1);
        const int fd = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (fd, 1);
        ::dup2 (fd, 2);
        ::execl (standalone.c_str(), standalone.c_str(), static_cast<char*> (nullptr));
        ::_exit (127);
    }

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    Window window = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds (30);
    while (window == 0 && Clock::now() < giveUp)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        window = findViewableWindow (display, "Subkarn");
    }

    if (window != 0)
    {
        // Time to paint, then look at the window below its title bar.
        std::this_thread::sleep_for (std::chrono::milliseconds (1500));
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        int x = 0, y = 0;
        Window unused = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &unused);
        // The window holds the editor, and little else.
        const auto sizes = "window " + std::to_string (attributes.width) + " x " + std::to_string (attributes.height)
                           + ", editor " + editorSize.toString().toStdString();
        EXPECT_GE (attributes.width, editorSize.getWidth()) << sizes;
        EXPECT_GE (attributes.height, editorSize.getHeight()) << sizes;
        EXPECT_LE (attributes.width, editorSize.getWidth() + 40) << sizes;
        const int titleBar = 30;
        EXPECT_GT (distinctColours (display, x, y + titleBar, attributes.width, attributes.height - titleBar), 20)
            << "the window shows no editor";

        subkarn::test::sendCloseRequest (display, window);
    }
    XCloseDisplay (display);

    const int status = waitForExit (child, std::chrono::seconds (20));
    if (status == -1)
    {
        ::kill (child, SIGKILL);
        ::waitpid (child, nullptr, 0);
    }
    const auto output = log.loadFileAsString();

    ASSERT_NE (window, 0u) << "no window appeared\n"
                           << output;
    ASSERT_NE (status, -1) << "still running 20 s after its window was closed\n"
                           << output;
    EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0) << "\n"
                                     << output;
    EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -1, 0) << output;
    // No JUCE assertion while it ran. A debug build's leak detector also
    // speaks up after main() returns about glyphs of the embedded typefaces,
    // which live in statics until the process ends (the sanitizer build's
    // leak checker judges real leaks); that one is not the application's
    // shutdown going wrong.
    const auto assertions = juce::StringArray::fromLines (output).joinIntoString ("\n").replace (
        "JUCE Assertion failure in juce_LeakedObjectDetector.h", "(leak detector at exit)");
    EXPECT_FALSE (assertions.contains ("JUCE Assertion failure")) << output;

    // Quitting through the window saved the application's settings, as it
    // does on every orderly exit.
    juce::StringArray written;
    for (const auto& f : home.getFile().findChildFiles (juce::File::findFiles, true))
        written.add (f.getRelativePathFrom (home.getFile()));
    EXPECT_TRUE (home.getFile().getChildFile (".config/Subkarn.settings").existsAsFile())
        << "files written: " << written.joinIntoString (", ");
}
