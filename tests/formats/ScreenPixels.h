#pragma once

// What is on the X display, read the way a screenshot would: used to tell a
// drawn editor from an empty window.

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <set>
#include <vector>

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

// A rectangle of the screen (screen coordinates), kept as 0xRRGGBB pixels.
class ScreenArea
{
public:
    ScreenArea() = default;

    ScreenArea (Display* display, int x, int y, int width, int height) : w (width), h (height)
    {
        XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, static_cast<unsigned> (width),
                                   static_cast<unsigned> (height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return;
        pixels.reserve (static_cast<size_t> (width * height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back (static_cast<std::uint32_t> (XGetPixel (image, column, row) & 0xffffff));
        XDestroyImage (image);
    }

    bool valid() const noexcept { return ! pixels.empty(); }

    std::uint32_t pixel (int x, int y) const
    {
        if (! valid() || x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return pixels[static_cast<size_t> (y * w + x)];
    }

    // For people to look at.
    void save (const juce::File& file) const
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000 | pixel (x, y)));
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, out);
    }

private:
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
};

// The pedal's paint is a deep green.
inline bool isPedalGreen (std::uint32_t rgb)
{
    const int r = static_cast<int> ((rgb >> 16) & 0xff), g = static_cast<int> ((rgb >> 8) & 0xff), b = static_cast<int> (rgb & 0xff);
    return g > r + 15 && g > b + 5 && g > 50;
}
} // namespace subkarn::formats
