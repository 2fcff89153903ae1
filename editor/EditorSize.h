#pragma once

// The sizes the editor may have: its default, the pedal's limits and fixed
// proportions, the limits of a frame a host gives, and the two rules that
// bring a size inside them: one for sizes read from files anyone can edit
// (a host's project, the settings document), one for the frame a running
// host gives. Plain C++, so the processor's state reader can apply them
// before any window exists.

#include <algorithm>
#include <cmath>

namespace subkarn::editor
{
constexpr int defaultWidth = 700;
constexpr int defaultHeight = 540;
constexpr int minimumWidth = 466;
constexpr int minimumHeight = 360;
constexpr int maximumWidth = 1050;
constexpr int maximumHeight = 810;
// The frame a host gives may be larger than the largest pedal (Ardour's
// plug-in window dragged wider or taller): the editor fills it with its
// backdrop, up to a 4K screen.
constexpr int frameMaximumWidth = 3840;
constexpr int frameMaximumHeight = 2160;

// Width / height the resize corner keeps, and the canvas's own, in single
// precision.
constexpr double aspectRatio() { return static_cast<double> (static_cast<float> (defaultWidth) / static_cast<float> (defaultHeight)); }

struct EditorSize
{
    int width = defaultWidth;
    int height = defaultHeight;

    bool operator== (const EditorSize& other) const noexcept { return width == other.width && height == other.height; }
    bool operator!= (const EditorSize& other) const noexcept { return ! operator== (other); }
};

/** A size read from a document: the size a user's own resize could have
    given (the pedal's limits and proportions, to a pixel). No size at all
    (zero or negative) is the default size; a size the resize corner makes
    comes back unchanged, and any other is brought inside by shortening its
    long side. */
inline EditorSize constrainEditorSize (int width, int height) noexcept
{
    if (width <= 0 || height <= 0)
        return {};

    const auto ratio = aspectRatio();
    double w = std::clamp (width, minimumWidth, maximumWidth);
    double h = std::clamp (height, minimumHeight, maximumHeight);

    if (std::abs (w - h * ratio) > 1.0)
    {
        if (w > h * ratio)
            w = std::round (h * ratio);
        else
            h = std::round (w / ratio);
    }

    return { std::clamp (static_cast<int> (w), minimumWidth, maximumWidth),
             std::clamp (static_cast<int> (h), minimumHeight, maximumHeight) };
}

/** A frame a running host gives the editor: each side held within the
    frame's limits, the proportions not forced. The editor fills any frame
    with its backdrop and shows the pedal's canvas centred in it (see
    placeCanvas), so a size a host gave reads back unchanged and a reopened
    editor never creeps. No size at all is the default size. */
inline EditorSize constrainFrameSize (int width, int height) noexcept
{
    if (width <= 0 || height <= 0)
        return {};
    return { std::clamp (width, minimumWidth, frameMaximumWidth), std::clamp (height, minimumHeight, frameMaximumHeight) };
}
} // namespace subkarn::editor
