#pragma once

// The host's side of an embedded editor: a plain X11 window made with
// Xlib, as a DAW's plug-in window would be, and pixel reads from it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace subkarn::test
{
class X11HostWindow
{
public:
    // 0x303030: what the host's window shows where nothing covers it.
    static constexpr unsigned long background = 0x303030;

    X11HostWindow (Display* d, int width, int height, int x = 0, int y = 0) : display (d)
    {
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y,
                                      static_cast<unsigned> (width), static_cast<unsigned> (height), 0, 0, background);
        XStoreName (display, window, "Subkarn test host");
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~X11HostWindow()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;

    Window id() const noexcept { return window; }

    void resize (int width, int height)
    {
        XResizeWindow (display, window, static_cast<unsigned> (width), static_cast<unsigned> (height));
        XSync (display, False);
    }

    // What is on screen inside the host window, children included, as
    // 0xRRGGBB per pixel.
    std::vector<std::uint32_t> capture (int width, int height) const
    {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (width),
                                   static_cast<unsigned> (height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        pixels.reserve (static_cast<size_t> (width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back (static_cast<std::uint32_t> (XGetPixel (image, x, y) & 0xffffff));
        XDestroyImage (image);
        return pixels;
    }

private:
    Display* display;
    Window window = 0;
};

// Top-level windows whose title is `title`.
inline std::vector<Window> findWindowsNamed (Display* display, Window root, const std::string& title)
{
    std::vector<Window> found;
    Window rootOut = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (display, root, &rootOut, &parent, &children, &count) == 0)
        return found;
    for (unsigned i = 0; i < count; ++i)
    {
        // JUCE writes the title as UTF8_STRING, which XFetchName skips.
        XTextProperty name {};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            if (title == std::string (reinterpret_cast<const char*> (name.value), name.nitems))
                found.push_back (children[i]);
            XFree (name.value);
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

// What a window manager sends when the user clicks a window's close box.
inline void sendCloseRequest (Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
}
} // namespace subkarn::test
