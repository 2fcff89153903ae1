// A host with no X error handler of its own, on an X server where nothing
// has run before it: no window manager, none of the atoms one makes. Xlib's
// default handler ends such a host at the first request the plug-in gets
// wrong, so the host side runs in a child process of its own on a fresh
// server, and the parent reads its exit status.

#include "tests/shell/ClapFixture.h"
#include "tests/shell/X11HostWindow.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace subkarn;

namespace
{
constexpr const char* childMarker = "SUBKARN_BARE_DISPLAY_HOST";

// Xvfb on a display number it picks itself; stopped with the object.
class FreshXServer
{
public:
    FreshXServer()
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2 (fds[1], 3);
            const int devNull = ::open ("/dev/null", O_RDWR);
            ::dup2 (devNull, 0);
            ::dup2 (devNull, 1);
            ::dup2 (devNull, 2);
            ::execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp", nullptr);
            ::_exit (127);
        }
        ::close (fds[1]);
        // The server writes its number once it accepts clients.
        std::string number;
        char c = 0;
        while (::read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close (fds[0]);
        if (! number.empty())
            name = ":" + number;
    }

    ~FreshXServer()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }

    std::string name;

private:
    pid_t pid = -1;
};

std::string ownExecutable()
{
    std::array<char, 4096> path {};
    const auto length = ::readlink ("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string (path.data(), static_cast<size_t> (length)) : std::string();
}

class BareDisplayHost : public test::ClapTest
{
protected:
    // These run only as the child of BareDisplay's test, on its own X
    // server, which they reach through a display connection of their own.
    void SetUp() override
    {
        if (std::getenv (childMarker) == nullptr)
            GTEST_SKIP() << "runs inside BareDisplay's own X server";
        test::ClapTest::SetUp();
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
        test::ClapTest::TearDown();
    }

    Display* display = nullptr;

    static const clap_plugin_gui_t* gui (const host::Instance& instance)
    {
        return instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    }

    static void runFor (host::Host& h, const host::Instance& instance, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            h.runMainLoopOnce (instance.get());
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

    static bool mapped (Display* display, Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
    }
};
} // namespace

TEST (BareDisplay, AHostWithoutAnXErrorHandlerLivesThroughTheEditor)
{
    if (::access ("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    FreshXServer server;
    ASSERT_FALSE (server.name.empty()) << "Xvfb did not start";

    const auto command = "DISPLAY=" + server.name + " " + childMarker + "=1 '" + ownExecutable()
                         + "' --gtest_filter=BareDisplayHost.* 2>&1";
    std::string output;
    int status = -1;
    if (auto* pipe = ::popen (command.c_str(), "r"))
    {
        std::array<char, 4096> buffer {};
        while (std::fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            output += buffer.data();
        status = ::pclose (pipe);
    }
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << output;
    EXPECT_EQ (output.find ("X Error"), std::string::npos) << output;
    EXPECT_NE (output.find ("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

// The host's side, run only as the child of the test above.
TEST_F (BareDisplayHost, EmbeddedEditorIsCreatedShownResizedAndDestroyed)
{
    {
        host::Host h;
        auto instance = create (h);
        const auto* ext = gui (*instance);
        const auto* p = instance->get();
        test::X11HostWindow hostWindow (display, 1050, 810);
        const auto parent = x11Window (hostWindow.id());
        const auto root = DefaultRootWindow (display);

        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, false));
            std::uint32_t width = 0, height = 0;
            ASSERT_TRUE (ext->get_size (p, &width, &height));
            ASSERT_TRUE (ext->set_parent (p, &parent));
            ASSERT_TRUE (ext->show (p));
            runFor (h, *instance, 200);

            width = 900;
            height = 700;
            ASSERT_TRUE (ext->adjust_size (p, &width, &height));
            ASSERT_TRUE (ext->set_size (p, width, height));
            runFor (h, *instance, 100);

            // The settings window is made with the editor, and stays
            // unmapped until the user asks for it.
            const auto settings = test::findWindowsNamed (display, root, "Settings");
            ASSERT_EQ (settings.size(), 1u);
            EXPECT_FALSE (mapped (display, settings.front()));

            ASSERT_TRUE (ext->hide (p));
            ext->destroy (p);
            runFor (h, *instance, 50);
            EXPECT_TRUE (test::findWindowsNamed (display, root, "Settings").empty());
        }
    }
}

TEST_F (BareDisplayHost, FloatingEditorIsShownAndDestroyed)
{
    {
        host::Host h;
        auto instance = create (h);
        const auto* ext = gui (*instance);
        const auto* p = instance->get();
        test::X11HostWindow owner (display, 200, 100);
        const auto transient = x11Window (owner.id());

        ASSERT_TRUE (ext->create (p, CLAP_WINDOW_API_X11, true));
        EXPECT_TRUE (ext->set_transient (p, &transient));
        ext->suggest_title (p, "Subkarn on a bare server");
        ASSERT_TRUE (ext->show (p));
        runFor (h, *instance, 200);
        ASSERT_TRUE (ext->set_size (p, 700, 540));
        runFor (h, *instance, 50);
        ASSERT_TRUE (ext->hide (p));
        ext->destroy (p);
        runFor (h, *instance, 50);
    }
}
