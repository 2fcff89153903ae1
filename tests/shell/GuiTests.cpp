// The editor through the CLAP gui extension, embedded into a real X11
// window of the test's own (the host's side), or floating.

#include "tests/shell/ClapFixture.h"
#include "tests/shell/X11HostWindow.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>

using namespace subkarn;

namespace
{
class GuiTest : public test::ClapTest
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command starts one)";
        ClapTest::SetUp();
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
        ClapTest::TearDown();
    }

    static const clap_plugin_gui_t* gui (const host::Instance& instance)
    {
        return instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    }

    // The host's event loop, for a while: timers, descriptors, callbacks.
    static void runFor (host::Host& h, std::initializer_list<const host::Instance*> instances, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            for (auto* instance : instances)
                h.runMainLoopOnce (instance->get());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        } while (std::chrono::steady_clock::now() < end);
    }

    // The same until the condition holds or the time is up (a loaded
    // machine, or a sanitizer build, takes longer to answer the pointer).
    template <typename Condition>
    static bool runUntil (host::Host& h, const host::Instance& instance, Condition condition, int milliseconds = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            runFor (h, { &instance }, 20);
        }
        return true;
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
        if (pixels.empty())
            return 0.0;
        size_t covered = 0;
        for (auto p : pixels)
            covered += p != test::X11HostWindow::background ? 1 : 0;
        return static_cast<double> (covered) / static_cast<double> (pixels.size());
    }

    Display* display = nullptr;
    std::pair<std::uint32_t, std::uint32_t> lastSize;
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
    ASSERT_TRUE (ext->get_preferred_api (p, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    // Calls on a gui that does not exist are refused, not crashed on.
    std::uint32_t w = 0, hgt = 0;
    EXPECT_FALSE (ext->get_size (p, &w, &hgt));
    EXPECT_FALSE (ext->show (p));
    ext->destroy (p);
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

    test::X11HostWindow hostWindow (display, static_cast<int> (width), static_cast<int> (height));
    const auto window = x11Window (hostWindow.id());
    ASSERT_TRUE (ext->set_parent (p, &window));
    ASSERT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 600);

    EXPECT_FALSE (h.timers.empty());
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
    const std::string title = "Subkarn (floating test " + std::to_string (::getpid()) + ")";
    ext->suggest_title (p, title.c_str());
    ASSERT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 300);

    const auto root = DefaultRootWindow (display);
    const auto windows = test::findWindowsNamed (display, root, title);
    ASSERT_EQ (windows.size(), 1u);

    test::sendCloseRequest (display, windows.front());
    runFor (h, { instance.get() }, 300);
    EXPECT_EQ (h.closedReports, 1);

    // Hidden, not gone: the host may show it again, then destroy it.
    EXPECT_TRUE (ext->show (p));
    runFor (h, { instance.get() }, 50);
    ext->destroy (p);
    runFor (h, { instance.get() }, 50);
    EXPECT_TRUE (test::findWindowsNamed (display, root, title).empty());
}

TEST_F (GuiTest, DestroyingThePluginWithItsEditorOpenIsSafe)
{
    host::Host h;
    test::X11HostWindow hostWindow (display, 700, 540);
    const auto window = x11Window (hostWindow.id());
    for (int i = 0; i < 3; ++i)
    {
        auto instance = create (h);
        const auto* ext = gui (*instance);
        ASSERT_TRUE (ext->create (instance->get(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (ext->set_parent (instance->get(), &window));
        ASSERT_TRUE (ext->show (instance->get()));
        runFor (h, { instance.get() }, 20);
    }
    EXPECT_TRUE (h.timers.empty());
    EXPECT_TRUE (h.fds.empty());
}

//==============================================================================
// The product window inside the host's window.

namespace
{
struct Rgb
{
    int r, g, b;
};

Rgb at (const std::vector<std::uint32_t>& pixels, int width, int x, int y)
{
    const auto p = pixels[static_cast<size_t> (y * width + x)];
    return { static_cast<int> ((p >> 16) & 0xff), static_cast<int> ((p >> 8) & 0xff), static_cast<int> (p & 0xff) };
}

// The pedal's paint is a deep green; the backdrop and the knob caps are dark.
bool isPedalGreen (Rgb c) { return c.g > c.r + 15 && c.g > c.b + 5 && c.g > 50; }
bool isDark (Rgb c) { return c.r < 70 && c.g < 70 && c.b < 70; }

// Runs a command (xdotool) on its own thread while the host's loop runs.
void runWhilePumping (host::Host& h, const host::Instance& instance, const std::string& command)
{
    std::atomic<bool> done { false };
    int status = 0;
    std::thread worker ([&] {
        status = std::system (command.c_str());
        done = true;
    });
    while (! done.load())
    {
        h.runMainLoopOnce (instance.get());
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    worker.join();
    EXPECT_EQ (status, 0) << command;
}
} // namespace

class ProductWindowTest : public GuiTest
{
protected:
    // Opens the editor in a host window of the size the plug-in asks for.
    // Windows side by side, never overlapping: pixels read from a covered
    // window are undefined.
    void open (host::Host& h, host::Instance& instance, std::unique_ptr<test::X11HostWindow>& window,
               std::uint32_t& width, std::uint32_t& height, int x = 0)
    {
        const auto* ext = gui (instance);
        const auto* p = instance.get();
        ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (ext->get_size (p, &width, &height));
        window = std::make_unique<test::X11HostWindow> (display, x == 0 ? 1050 : 700, x == 0 ? 810 : 540, x, 0);
        const auto parent = x11Window (window->id());
        ASSERT_TRUE (ext->set_parent (p, &parent));
        ASSERT_TRUE (ext->show (p));
        runFor (h, { &instance }, 400);
    }
};

TEST_F (ProductWindowTest, ShowsThePedalAtTheDefaultAndTheLargestSize)
{
    host::Host h;
    auto instance = create (h);
    std::unique_ptr<test::X11HostWindow> window;
    std::uint32_t w = 0, hgt = 0;
    open (h, *instance, window, w, hgt);
    EXPECT_EQ (w, 700u);
    EXPECT_EQ (hgt, 540u);

    // Canvas points scaled by the editor's factor: the pedal's face beside
    // the product name, the backdrop left of the pedal, a knob's cap.
    const auto check = [&] (int width, float scale) {
        const auto pixels = window->capture (1050, 810);
        ASSERT_FALSE (pixels.empty());
        const auto px = [&] (int x, int y) {
            return at (pixels, 1050, static_cast<int> (static_cast<float> (x) * scale),
                       static_cast<int> (static_cast<float> (y) * scale));
        };
        EXPECT_TRUE (isPedalGreen (px (500, 620))) << width;
        EXPECT_TRUE (isDark (px (150, 600))) << width;
        EXPECT_TRUE (isDark (px (805, 257))) << width; // oct1Slider's cap, off its pointer
        // Nothing of the host's own background inside the editor.
        EXPECT_NE (pixels[static_cast<size_t> ((static_cast<int> (1079 * scale) - 2) * 1050 + 10)],
                   test::X11HostWindow::background);
    };
    check (700, 0.5f);

    // For people to look at: the host's window with the editor in it.
    const auto shot = std::string (SUBKARN_TEST_OUTPUT_DIR) + "/embedded-in-host-window.png";
    const auto command = "import -window " + std::to_string (window->id()) + " -crop 700x540+0+0 " + shot;
    EXPECT_EQ (std::system (command.c_str()), 0);

    const auto* ext = gui (*instance);
    std::uint32_t aw = 1050, ah = 810;
    ASSERT_TRUE (ext->adjust_size (instance->get(), &aw, &ah));
    ASSERT_TRUE (ext->set_size (instance->get(), aw, ah));
    runFor (h, { instance.get() }, 400);
    ASSERT_TRUE (ext->get_size (instance->get(), &w, &hgt));
    EXPECT_EQ (w, 1050u);
    EXPECT_EQ (hgt, 810u);
    check (1050, 0.75f);
    ext->destroy (instance->get());
}

TEST_F (ProductWindowTest, SizesWithinTheLimitsAreTakenAsGiven)
{
    host::Host h;
    auto instance = create (h);
    const auto* ext = gui (*instance);
    const auto* p = instance->get();
    ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (ext->can_resize (p));

    // The editor fills any frame with its backdrop around the centred
    // pedal, so it asks hosts for no proportions.
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (ext->get_resize_hints (p, &hints));
    EXPECT_TRUE (hints.can_resize_horizontally);
    EXPECT_TRUE (hints.can_resize_vertically);
    EXPECT_FALSE (hints.preserve_aspect_ratio);

    struct Case
    {
        std::uint32_t w, h, expectW, expectH;
    };
    const Case cases[] = {
        { 700, 540, 700, 540 },
        { 2000, 2000, 2000, 2000 },
        { 100, 100, 466, 360 },
        { 1400, 540, 1400, 540 },
        { 700, 1000, 700, 1000 },
        { 933, 720, 933, 720 },
        { 990, 763, 990, 763 },
        { 1000, 816, 1000, 816 },
        { 5000, 5000, 3840, 2160 },
    };
    for (const auto& c : cases)
    {
        std::uint32_t w = c.w, hh = c.h;
        ASSERT_TRUE (ext->adjust_size (p, &w, &hh));
        EXPECT_EQ (w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ (hh, c.expectH) << c.w << "x" << c.h;
    }
    ext->destroy (p);
}

// Qtractor's editor window, as it calls the plug-in: on opening it reads
// can_resize, the hints and the size and sizes its window to that; on every
// resize of its window it reads them again, passes the window's size
// through adjust_size to set_size, and shrinks its window to the adjusted
// size when that differs. Closing destroys the gui; reopening starts over
// from get_size. The plug-in must come back at the size it had, and fill
// the window to the last pixel.
TEST_F (ProductWindowTest, QtractorsOpenResizeCloseSequenceKeepsTheSize)
{
    host::Host h;
    auto instance = create (h);
    const auto* ext = gui (*instance);
    const auto* p = instance->get();

    std::uint32_t frameW = 0, frameH = 0;
    std::unique_ptr<test::X11HostWindow> frame;
    const auto resizeEvent = [&] (std::uint32_t width, std::uint32_t height) {
        ASSERT_TRUE (ext->can_resize (p));
        std::uint32_t w = 0, hh = 0;
        ext->get_size (p, &w, &hh);
        clap_gui_resize_hints_t hints {};
        ext->get_resize_hints (p, &hints);
        if (hints.can_resize_horizontally)
            w = width;
        if (hints.can_resize_vertically)
            hh = height;
        ext->adjust_size (p, &w, &hh);
        ext->set_size (p, w, hh);
        frameW = w;
        frameH = hh;
        frame->resize (static_cast<int> (w), static_cast<int> (hh));
    };
    const auto open = [&] {
        ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
        frame = std::make_unique<test::X11HostWindow> (display, 1050, 810);
        const auto parent = x11Window (frame->id());
        ASSERT_TRUE (ext->set_parent (p, &parent));
        ext->can_resize (p);
        clap_gui_resize_hints_t hints {};
        ext->get_resize_hints (p, &hints);
        std::uint32_t w = 0, hh = 0;
        ASSERT_TRUE (ext->get_size (p, &w, &hh));
        resizeEvent (w, hh);
        ASSERT_TRUE (ext->show (p));
        runFor (h, { instance.get() }, 150);
    };
    const auto close = [&] {
        ext->hide (p);
        ext->destroy (p);
        frame.reset();
        runFor (h, { instance.get() }, 20);
    };

    // The sizes users and window managers gave Qtractor's window.
    const std::pair<std::uint32_t, std::uint32_t> given[] = { { 990, 763 }, { 899, 694 }, { 1000, 771 }, { 1000, 816 } };
    for (const auto& [gw, gh] : given)
    {
        open();
        resizeEvent (gw, gh);
        runFor (h, { instance.get() }, 150);
        const auto expectW = gw, expectH = gh;
        EXPECT_EQ (frameW, expectW);
        EXPECT_EQ (frameH, expectH);
        close();

        for (int cycle = 0; cycle < 10; ++cycle)
        {
            open();
            std::uint32_t w = 0, hh = 0;
            ASSERT_TRUE (ext->get_size (p, &w, &hh));
            EXPECT_EQ (w, expectW) << gw << "x" << gh << " cycle " << cycle;
            EXPECT_EQ (hh, expectH) << gw << "x" << gh << " cycle " << cycle;
            EXPECT_EQ (frameW, expectW);
            EXPECT_EQ (frameH, expectH);
            if (cycle == 9)
            {
                // No line of the host's window beside or below the editor.
                // A debug build paints slowly: look again until it has.
                const auto hostShowsAt = [&] (const std::vector<std::uint32_t>& pixels) {
                    std::string where;
                    for (std::uint32_t y = 0; y < frameH && where.empty(); ++y)
                        for (auto x : { 0u, frameW - 1 })
                            if (pixels[y * frameW + x] == test::X11HostWindow::background)
                                where = std::to_string (x) + "," + std::to_string (y);
                    for (std::uint32_t x = 0; x < frameW && where.empty(); ++x)
                        for (auto y : { 0u, frameH - 1 })
                            if (pixels[y * frameW + x] == test::X11HostWindow::background)
                                where = std::to_string (x) + "," + std::to_string (y);
                    return where;
                };
                std::string where = "nothing captured";
                for (int look = 0; look < 40 && ! where.empty(); ++look)
                {
                    const auto pixels = frame->capture (static_cast<int> (frameW), static_cast<int> (frameH));
                    where = pixels.empty() ? "nothing captured" : hostShowsAt (pixels);
                    if (! where.empty())
                        runFor (h, { instance.get() }, 100);
                }
                EXPECT_TRUE (where.empty()) << "the host's window shows at " << where << " around " << gw << "x" << gh;
            }
            close();
        }
    }
}

namespace
{
std::vector<std::uint8_t> hostStateWithSize (const std::string& width, const std::string& height)
{
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Subkarn_Preset presetName=\"\" CurrentWidth=\""
                     + width + "\" CurrentHeight=\"" + height + "\"/>";
    std::vector<std::uint8_t> bytes { 'V', 'C', '2', '!' };
    const auto n = static_cast<std::uint32_t> (xml.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back (static_cast<std::uint8_t> (n >> shift));
    bytes.insert (bytes.end(), xml.begin(), xml.end());
    bytes.push_back (0);
    return bytes;
}

struct SizeCase
{
    const char* width;
    const char* height;
    std::uint32_t expectWidth, expectHeight;
};

// 0, negative, tiny, off the proportions, huge (a 40000 x 30000 window
// took a host down in JUCE's image clearing), INT_MAX (an X error ends
// the host).
const SizeCase badSizes[] = {
    { "0", "0", 700, 540 },
    { "-5", "-9", 700, 540 },
    { "1", "1", 466, 360 },
    { "1400", "540", 700, 540 },
    { "40000", "30000", 1050, 810 },
    { "20000", "15000", 1050, 810 },
    { "2147483647", "2147483647", 1050, 810 },
};
} // namespace

TEST_F (ProductWindowTest, SizesFromAProjectOrTheSettingsAreOnesTheEditorCanHave)
{
    const auto openAndMeasure = [&] (host::Host& h, host::Instance& instance, const std::string& what) {
        const auto* ext = gui (instance);
        const auto* p = instance.get();
        ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false)) << what;
        std::uint32_t w = 0, hgt = 0;
        ASSERT_TRUE (ext->get_size (p, &w, &hgt)) << what;
        test::X11HostWindow hostWindow (display, static_cast<int> (w), static_cast<int> (hgt));
        const auto window = x11Window (hostWindow.id());
        ASSERT_TRUE (ext->set_parent (p, &window)) << what;
        ASSERT_TRUE (ext->show (p)) << what;
        runFor (h, { &instance }, 30);
        std::uint32_t w2 = 0, h2 = 0;
        ASSERT_TRUE (ext->get_size (p, &w2, &h2));
        EXPECT_EQ (w2, w) << what;
        EXPECT_EQ (h2, hgt) << what;
        ext->destroy (p);
        lastSize = { w, hgt };
    };

    host::Host h;
    for (const auto& c : badSizes)
    {
        const auto what = std::string ("state ") + c.width + " x " + c.height;
        auto instance = create (h);
        ASSERT_TRUE (instance->loadState (hostStateWithSize (c.width, c.height))) << what;
        openAndMeasure (h, *instance, what);
        EXPECT_EQ (lastSize.first, c.expectWidth) << what;
        EXPECT_EQ (lastSize.second, c.expectHeight) << what;
    }

    // The same through a settings document that keeps one size for every
    // editor, in a scratch data folder of this test's own.
    namespace fs = std::filesystem;
    const auto oldHome = std::string (std::getenv ("XDG_DATA_HOME"));
    const auto scratch = fs::temp_directory_path() / ("subkarn-gui-sizes-" + std::to_string (::getpid()));
    const auto settingsFolder = scratch / "Quorvia" / "Settings";
    fs::create_directories (settingsFolder);
    setenv ("XDG_DATA_HOME", scratch.c_str(), 1);
    for (const auto& c : badSizes)
    {
        const auto what = std::string ("settings ") + c.width + " x " + c.height;
        std::ofstream (settingsFolder / "Subkarn.qvs")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QRVPLG_1399550574_Plugin_Settings pluginName=\"Subkarn\" "
               "settingsVersion=\"3\" guiSizeSaved=\"1\" savedWidth=\""
            << c.width << "\" savedHeight=\"" << c.height << "\"/>";
        auto instance = create (h);
        openAndMeasure (h, *instance, what);
        EXPECT_EQ (lastSize.first, c.expectWidth) << what;
        EXPECT_EQ (lastSize.second, c.expectHeight) << what;
    }
    setenv ("XDG_DATA_HOME", oldHome.c_str(), 1);
    fs::remove_all (scratch);
}

TEST_F (ProductWindowTest, ResizesFromTheEditorAskTheHost)
{
    host::Host h;
    auto instance = create (h);
    std::unique_ptr<test::X11HostWindow> window;
    std::uint32_t w = 0, hgt = 0;
    open (h, *instance, window, w, hgt);
    const auto* ext = gui (*instance);
    const auto* p = instance->get();
    ASSERT_TRUE (ext->set_size (p, 1050, 810));
    runFor (h, { instance.get() }, 600);
    h.resizeRequests.clear();

    // A double-click on the (invisible) corner restores the default size.
    runWhilePumping (h, *instance, "xdotool mousemove 1040 800 sleep 0.2 click --repeat 2 --delay 80 1 mousemove 1200 1000");
    ASSERT_TRUE (runUntil (h, *instance, [&] { return ! h.resizeRequests.empty(); }));
    EXPECT_EQ (h.resizeRequests.back().width, 700u);
    EXPECT_EQ (h.resizeRequests.back().height, 540u);
    ASSERT_TRUE (ext->get_size (p, &w, &hgt));
    EXPECT_EQ (w, 700u);

    // A host that refuses keeps the editor at the size its window has.
    ASSERT_TRUE (ext->set_size (p, 1050, 810));
    runFor (h, { instance.get() }, 600);
    h.acceptResize = false;
    h.resizeRequests.clear();
    runWhilePumping (h, *instance, "xdotool mousemove 1040 800 sleep 0.2 click --repeat 2 --delay 80 1 mousemove 1200 1000");
    EXPECT_TRUE (runUntil (h, *instance, [&] { return ! h.resizeRequests.empty(); }));
    runFor (h, { instance.get() }, 300);
    ASSERT_TRUE (ext->get_size (p, &w, &hgt));
    EXPECT_EQ (w, 1050u);
    EXPECT_EQ (hgt, 810u);
    ext->destroy (p);
}

TEST_F (ProductWindowTest, DraggingAKnobSendsTheHostOneGestureOfValues)
{
    host::Host h;
    auto instance = create (h);
    std::unique_ptr<test::X11HostWindow> window;
    std::uint32_t w = 0, hgt = 0;
    open (h, *instance, window, w, hgt);
    const auto oct1 = test::hashId ("OCT1");
    const auto before = instance->value (oct1);

    // oct1Slider's centre is at (820, 242) in the canvas, (410, 121) here.
    runWhilePumping (h, *instance, "xdotool mousemove 410 121 sleep 0.2 mousedown 1 sleep 0.1 mousemove 410 111 sleep 0.05 "
                                   "mousemove 410 101 sleep 0.05 mousemove 410 81 sleep 0.05 mouseup 1 mousemove 1200 1000");
    // A loaded machine answers the pointer late: collect what each flush
    // brings until the gesture has ended.
    std::vector<host::OutputEvent> forOct1;
    const auto ended = [&] {
        instance->flush();
        for (const auto& e : instance->lastOutputEvents)
            if (e.paramId == oct1)
                forOct1.push_back (e);
        return ! forOct1.empty() && forOct1.back().type == CLAP_EVENT_PARAM_GESTURE_END;
    };
    EXPECT_TRUE (runUntil (h, *instance, ended));
    EXPECT_GT (h.flushRequests, 0);
    ASSERT_GE (forOct1.size(), 3u);
    EXPECT_EQ (forOct1.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (forOct1.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    double last = before;
    for (size_t i = 1; i + 1 < forOct1.size(); ++i)
    {
        EXPECT_EQ (forOct1[i].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_GT (forOct1[i].value, last);
        last = forOct1[i].value;
    }
    EXPECT_EQ (instance->value (oct1), last);
    gui (*instance)->destroy (instance->get());
}

// The keyboard through the host's window: a click that moves nothing tells
// the host nothing (it only gives the knob the keyboard); each key that
// turns the knob is one gesture around one value.
TEST_F (ProductWindowTest, KeysOnAFocusedKnobAreOneGestureEachAndAStillClickIsNone)
{
    host::Host h;
    auto instance = create (h);
    std::unique_ptr<test::X11HostWindow> window;
    std::uint32_t w = 0, hgt = 0;
    open (h, *instance, window, w, hgt);
    const auto oct1 = test::hashId ("OCT1");
    const auto before = instance->value (oct1);

    struct Step
    {
        const char* xdotool;
        double expected;
    };
    const Step steps[] = {
        { "xdotool mousemove 410 121 sleep 0.2 click 1 sleep 0.2 mousemove 1200 1000", -1.0 },
        { "xdotool key Prior", before + 0.1 },
        { "xdotool key End", 1.0 },
        { "xdotool key End", -1.0 }, // at the end already: nothing to tell
        { "xdotool key Home", 0.0 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.xdotool);
        runWhilePumping (h, *instance, step.xdotool);
        runFor (h, { instance.get() }, 200);
        instance->flush();

        std::vector<host::OutputEvent> forOct1;
        for (const auto& e : instance->lastOutputEvents)
            if (e.paramId == oct1)
                forOct1.push_back (e);
        if (step.expected < 0.0)
        {
            EXPECT_TRUE (forOct1.empty());
            continue;
        }
        ASSERT_EQ (forOct1.size(), 3u);
        EXPECT_EQ (forOct1[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (forOct1[1].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_NEAR (forOct1[1].value, step.expected, 1.0e-6);
        EXPECT_EQ (forOct1[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    }
    gui (*instance)->destroy (instance->get());
}

TEST_F (ProductWindowTest, TwoInstancesShowTheirOwnValues)
{
    host::Host h;
    auto first = create (h);
    auto second = create (h);
    const auto oct1 = test::hashId ("OCT1");
    first->flush ({ { 0, oct1, 0.0 } });
    second->flush ({ { 0, oct1, 1.0 } });

    std::unique_ptr<test::X11HostWindow> windowA, windowB;
    std::uint32_t w = 0, hgt = 0;
    open (h, *first, windowA, w, hgt, 0);
    windowA->resize (700, 540);
    open (h, *second, windowB, w, hgt, 720);
    runFor (h, { first.get(), second.get() }, 400);

    // The same knob drawn at two different frames: its pixels differ, while
    // the backdrop beside it is the same in both.
    const auto a = windowA->capture (700, 540);
    const auto b = windowB->capture (700, 540);
    int knobDifferences = 0;
    for (int y = 86; y < 156; ++y)
        for (int x = 375; x < 445; ++x)
            knobDifferences += a[static_cast<size_t> (y * 700 + x)] != b[static_cast<size_t> (y * 700 + x)] ? 1 : 0;
    EXPECT_GT (knobDifferences, 100);
    EXPECT_EQ (a[static_cast<size_t> (300 * 700 + 60)], b[static_cast<size_t> (300 * 700 + 60)]);

    gui (*first)->destroy (first->get());
    gui (*second)->destroy (second->get());
}
