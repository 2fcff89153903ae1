#pragma once

// What is on the X display, read the way a screenshot would: used to tell a
// drawn editor from an empty window.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <set>

namespace subkarn::formats
{
// Number of distinct colours in a rectangle of the root window (screen
// coordinates), clipped to the screen. An empty or unpainted window has one
// or two; a drawn editor with text and controls has hundreds.
inline int distinctColours (Display* display, int x, int y, int width, int height)
{
    const auto root = DefaultRootWindow (display);
    XWindowAttributes screen {};
    XGetWindowAttributes (display, root, &screen);
    const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    const int right = x + width > screen.width ? screen.width : x + width;
    const int bottom = y + height > screen.height ? screen.height : y + height;
    if (right <= left || bottom <= top)
        return 0;

    XImage* image = XGetImage (display, root, left, top, static_cast<unsigned> (right - left),
                               static_cast<unsigned> (bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    std::set<unsigned long> colours;
    for (int row = 0; row < bottom - top; ++row)
        for (int column = 0; column < right - left; ++column)
            colours.insert (XGetPixel (image, column, row));
    XDestroyImage (image);
    return static_cast<int> (colours.size());
}
} // namespace subkarn::formats
