#pragma once

// The sizes the editor may have: its default, its limits and its fixed
// proportions, and the one rule that brings any size read from outside
// (a host's project, the settings document) inside them. Plain C++, so the
// processor's state reader can apply it before any window exists.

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

// Width / height kept by the editor's constrainer, in single precision.
constexpr double aspectRatio() { return static_cast<double> (static_cast<float> (defaultWidth) / static_cast<float> (defaultHeight)); }

struct EditorSize
{
    int width = defaultWidth;
    int height = defaultHeight;

    bool operator== (const EditorSize& other) const noexcept { return width == other.width && height == other.height; }
    bool operator!= (const EditorSize& other) const noexcept { return ! operator== (other); }
};

/** A size the editor can have. No size at all (zero or negative) is the
    default size. Otherwise each side is held within the limits, and a size
    off the proportions is shrunk on its long side to the nearest pixel. A
    size within a pixel of the proportions is kept as it is: that is what
    the editor's own constrainer and a host's rounding produce, and reading
    back a saved size must never move it. */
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
} // namespace subkarn::editor
