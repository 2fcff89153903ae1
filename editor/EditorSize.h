#pragma once

// The sizes the editor may have: its default, the pedal's limits and fixed
// proportions, the limits of a frame a host gives, and the one rule that brings any size read from outside
// (a host's project, the settings document) inside them. Plain C++, so the
// processor's state reader can apply it before any window exists.

#include <algorithm>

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

/** A size the editor can have. No size at all (zero or negative) is the
    default size; otherwise each side is held within the frame's limits. The
    proportions are not forced: the editor fills any frame with its
    backdrop and shows the pedal's canvas centred in it (see placeCanvas),
    so a size a host gave, saved and read back, is the size the host gets
    again. */
inline EditorSize constrainEditorSize (int width, int height) noexcept
{
    if (width <= 0 || height <= 0)
        return {};
    return { std::clamp (width, minimumWidth, frameMaximumWidth), std::clamp (height, minimumHeight, frameMaximumHeight) };
}
} // namespace subkarn::editor
