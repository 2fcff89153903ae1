// The editor through the CLAP gui extension, embedded into a real X11
// window of the test's own (the host's side), or floating.

#include "tests/clap/ClapFixture.h"
#include "tests/clap/X11HostWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace subkarn;

namespace
{
// Each test drives the plug-in's gui extension from the host's side and also opens its own X
// connection, used to create host windows and to inspect what the plug-in put on the display.
class GuiTest : public test::ClapTest
{
protected:
    void SetUp() override
    {
        // Checked before ClapTest::SetUp, so a run without a display skips the test before
        // anything is created.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command starts one)";
        ClapTest::SetUp();
        // XOpenDisplay with a null name connects to the display named in DISPLAY.
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        // Guarded because SetUp may have skipped or failed before the display was opened.
        if (display != nullptr)
            XCloseDisplay (display);
        ClapTest::TearDown();
    }

    // Null when the plug-in does not offer CLAP_EXT_GUI.
    static const clap_plugin_gui_t* gui (const host::Instance& instance)
    {
        return instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    }

    // The host's event loop, for a while: timers, descriptors, callbacks.
    static void runFor (host::Host& h, std::initializer_list<const host::Instance*> instances, int milliseconds)
    {
        // The do-while makes at least one pass even for 0 ms; each pass serves every listed
        // instance once, then sleeps 2 ms, so 600 ms gives at most about 300 passes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            for (auto* instance : instances)
                h.runMainLoopOnce (instance->get());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        } while (std::chrono::steady_clock::now() < end);
    }

    static clap_window_t x11Window (Window id)
    {
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = id;
        return window;
    }

    // Share of the captured pixels that are not the host's own background.
    static double coveredShare (const std::vector<std::uint32_t>& pixels)
    {
        // An empty capture counts as 0 covered, so a failed capture fails the coverage check
        // rather than dividing by zero.
        if (pixels.empty())
            return 0.0;
        size_t covered = 0;
        for (auto p : pixels)
            covered += p != test::X11HostWindow::background ? 1 : 0;
        // For example, 95 of 100 pixels differing from the background gives 0.95.
        return static_cast<double> (covered) / static_cast<double> (pixels.size());
    }

    Display* display = nullptr;
};
} // namespace

TEST_F (GuiTest, OffersX11EmbeddedAndFloating)
{
    host::Host h;
    auto instance = create (h);
    const auto* ext = gui (*instance);
    ASSERT_NE (ext, nullptr);
    const auto* p = instance->get();
    EXPECT_TRUE (ext->is_api_supported (p, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (ext->is_api_supported (p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (ext->is_api_supported (p, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (ext->is_api_supported (p, CLAP_WINDOW_API_WIN32, false));
    const char* api = nullptr;
    bool floating = true;
    // The preferred choice is X11 embedded, not floating.
    ASSERT_TRUE (ext->get_preferred_api (p, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    // Calls on a gui that does not exist are refused, not crashed on.
    std::uint32_t w = 0, hgt = 0;
    // Before create there is no gui, so these calls must return false, and destroy on no gui must
    // be survived.
    EXPECT_FALSE (ext->get_size (p, &w, &hgt));
    EXPECT_FALSE (ext->show (p));
    ext->destroy (p);
    // A refused create leaves no gui behind, so the X11 create right after it succeeds.
    EXPECT_FALSE (ext->create (p, CLAP_WINDOW_API_WAYLAND, false));
    ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (ext->create (p, CLAP_WINDOW_API_X11, false)); // one at a time
    ext->destroy (p);
}

TEST_F (GuiTest, EmbeddedEditorPaintsBeforeAnyActivation)
{
    // A host that opens the editor straight after init and never answers
    // request_callback: creating the gui must start JUCE's message loop.
    host::Host h;
    auto instance = create (h);
    h.callbackRequests = 0;
    const auto* ext = gui (*instance);
    const auto* p = instance->get();

    ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE (ext->get_size (p, &width, &height));
    ASSERT_GT (width, 100u);
    ASSERT_GT (height, 100u);

    // The host window is exactly the size the editor reported, so the covered share shows whether
    // the editor fills it.
    test::X11HostWindow hostWindow (display, static_cast<int> (width), static_cast<int> (height));
    const auto window = x11Window (hostWindow.id());
    ASSERT_TRUE (ext->set_parent (p, &window));
    ASSERT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 600);

    // A non-empty list means the plug-in registered at least one timer with the host, the
    // host-driven loop that the comment above asks for.
    EXPECT_FALSE (h.timers.empty());
    // Over 90 percent of the window differs from the host's background, so the editor painted with
    // no activation and no answered callback.
    EXPECT_GT (coveredShare (hostWindow.capture (static_cast<int> (width), static_cast<int> (height))), 0.9);

    ASSERT_TRUE (ext->hide (p));
    ext->destroy (p);
    runFor (h, { instance.get() }, 50);
}

TEST_F (GuiTest, LifecycleRepeatedWhileAudioRuns)
{
    host::Host h;
    auto instance = create (h);
    ASSERT_TRUE (instance->activate (48000.0, 1, 256));
    const auto* ext = gui (*instance);
    const auto* p = instance->get();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // This thread processes 256-sample blocks about once a millisecond for the whole loop below,
    // so every gui call runs while process can be in progress.
    std::thread audio ([&] {
        auto io = test::sine (2, 256, 55.0, 48000.0);
        while (! stop.load())
        {
            if (instance->process (io, 0, 256) == CLAP_PROCESS_CONTINUE)
                ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    test::X11HostWindow hostWindow (display, 1050, 810);
    const auto window = x11Window (hostWindow.id());
    // Fifty full create-to-destroy rounds, each embedding into the same host window.
    for (int round = 0; round < 50; ++round)
    {
        // The order hosts use.
        ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
        ext->set_scale (p, 1.0);
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (ext->get_size (p, &width, &height));
        ASSERT_TRUE (ext->set_parent (p, &window));
        ASSERT_TRUE (ext->show (p));
        runFor (h, { instance.get() }, 10);
        ASSERT_TRUE (ext->hide (p));
        ext->destroy (p);
    }
    // One last stretch of the main loop runs whatever the last destroy left queued while audio is
    // still running.
    runFor (h, { instance.get() }, 20);

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}

TEST_F (GuiTest, FloatingWindowTakesTheTitleAndReportsClosing)
{
    host::Host h;
    auto instance = create (h);
    const auto* ext = gui (*instance);
    const auto* p = instance->get();

    test::X11HostWindow hostWindow (display, 200, 100);
    ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, true));
    const auto owner = x11Window (hostWindow.id());
    EXPECT_TRUE (ext->set_transient (p, &owner));
    EXPECT_FALSE (ext->set_parent (p, &owner)); // floating windows are not embedded
    // The process id makes the title unique on the display, so the search below finds only this
    // test's window.
    const std::string title = "Subkarn (floating test " + std::to_string (::getpid()) + ")";
    ext->suggest_title (p, title.c_str());
    ASSERT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 300);

    const auto root = DefaultRootWindow (display);
    const auto windows = test::findWindowsNamed (display, root, title);
    ASSERT_EQ (windows.size(), 1u);

    // Closes the window the way a window manager asks a client to; the plug-in must report that to
    // the host exactly once.
    test::sendCloseRequest (display, windows.front());
    runFor (h, { instance.get() }, 300);
    EXPECT_EQ (h.closedReports, 1);

    // Hidden, not gone: the host may show it again, then destroy it.
    EXPECT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 50);
    ext->destroy (p);
    runFor (h, { instance.get() }, 50);
    // After destroy no window with that title is left on the server.
    EXPECT_TRUE (test::findWindowsNamed (display, root, title).empty());
}

TEST_F (GuiTest, DestroyingThePluginWithItsEditorOpenIsSafe)
{
    host::Host h;
    test::X11HostWindow hostWindow (display, 700, 540);
    const auto window = x11Window (hostWindow.id());
    // Each pass's instance goes out of scope with its editor shown, without hide or destroy being
    // called.
    for (int i = 0; i < 3; ++i)
    {
        auto instance = create (h);
        const auto* ext = gui (*instance);
        ASSERT_TRUE (ext->create (instance->get(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (ext->set_parent (instance->get(), &window));
        ASSERT_TRUE (ext->show (instance->get()));
        runFor (h, { instance.get() }, 20);
    }
    // Empty lists mean that destroying each plug-in unregistered every timer and descriptor it had
    // given the host.
    EXPECT_TRUE (h.timers.empty());
    EXPECT_TRUE (h.fds.empty());
}
