#pragma once

// Float pixel buffers for the artwork generator: premultiplied colour layers,
// coverage masks, Gaussian blur and compositing. Everything is deterministic:
// no threads, no clocks, the same arithmetic in the same order every run.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace subkarn::artwork
{
struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;

    Rgb operator+ (Rgb o) const { return { r + o.r, g + o.g, b + o.b }; }
    Rgb operator- (Rgb o) const { return { r - o.r, g - o.g, b - o.b }; }
    Rgb operator* (float k) const { return { r * k, g * k, b * k }; }
    Rgb operator* (Rgb o) const { return { r * o.r, g * o.g, b * o.b }; }
};

// From 0xRRGGBB, read as display values.
Rgb hexRgb (unsigned int rgb);
Rgb mix (Rgb a, Rgb b, float t);
// A channel value from 0..1 to 0..255, rounded and clamped.
juce::uint8 toByte (float v);

// Premultiplied colour with coverage.
struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    static Rgba opaque (Rgb c) { return { c.r, c.g, c.b, 1.0f }; }
    static Rgba covered (Rgb c, float alpha) { return { c.r * alpha, c.g * alpha, c.b * alpha, alpha }; }

    Rgba operator* (float k) const { return { r * k, g * k, b * k, a * k }; }
    Rgba operator+ (Rgba o) const { return { r + o.r, g + o.g, b + o.b, a + o.a }; }
    Rgba over (Rgba below) const;
};

class Mask
{
public:
    Mask() = default;
    Mask (int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    float& at (int x, int y) { return v[index (x, y)]; }
    float at (int x, int y) const { return v[index (x, y)]; }
    // Zero outside the mask.
    float sample (int x, int y) const;

    // A copy moved by whole pixels, the same size (what falls off is lost).
    Mask shifted (int dx, int dy) const;
    // Separable Gaussian (three box passes), edges treated as zero.
    Mask blurred (float sigma) const;
    void multiply (const Mask& other);
    void scale (float k);

private:
    std::size_t index (int x, int y) const { return static_cast<std::size_t> (y) * static_cast<std::size_t> (w) + static_cast<std::size_t> (x); }

    int w = 0, h = 0;
    std::vector<float> v;
};

class Layer
{
public:
    Layer() = default;
    Layer (int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    Rgba& at (int x, int y) { return px[index (x, y)]; }
    const Rgba& at (int x, int y) const { return px[index (x, y)]; }

    // `top` composited over this layer with its origin at (dx, dy).
    void over (const Layer& top, int dx = 0, int dy = 0);
    // The colour painted through a coverage mask placed at (dx, dy).
    void paint (const Mask& mask, Rgb colour, float opacity = 1.0f, int dx = 0, int dy = 0);
    // A copy of a rectangle.
    Layer crop (int x, int y, int width, int height) const;
    Mask alpha() const;

    // 8-bit ARGB (or RGB when opaque), rounded to nearest.
    juce::Image toImage (bool opaque) const;
    static Layer fromImage (const juce::Image&);

private:
    std::size_t index (int x, int y) const { return static_cast<std::size_t> (y) * static_cast<std::size_t> (w) + static_cast<std::size_t> (x); }

    int w = 0, h = 0;
    std::vector<Rgba> px;
};

// A soft shadow of a shape: the mask moved by (dx, dy), blurred, as black
// with the given opacity, in a layer the size of the mask.
Layer shadowOf (const Mask& shape, int dx, int dy, float sigma, float opacity);

// Renders a layer by averaging an n x n grid of samples in each pixel; the
// shader gets pixel-space coordinates (a pixel's centre is at x + 0.5) and
// returns a premultiplied colour.
template <typename Shader>
Layer render (int width, int height, int n, Shader&& shader)
{
    Layer layer (width, height);
    const float step = 1.0f / static_cast<float> (n);
    const float weight = 1.0f / static_cast<float> (n * n);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            Rgba sum;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    sum = sum + shader (static_cast<float> (x) + (static_cast<float> (i) + 0.5f) * step, static_cast<float> (y) + (static_cast<float> (j) + 0.5f) * step);
            layer.at (x, y) = sum * weight;
        }
    }
    return layer;
}

// The same for a coverage mask.
template <typename Coverage>
Mask renderMask (int width, int height, int n, Coverage&& coverage)
{
    Mask mask (width, height);
    const float step = 1.0f / static_cast<float> (n);
    const float weight = 1.0f / static_cast<float> (n * n);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float sum = 0.0f;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    sum += coverage (static_cast<float> (x) + (static_cast<float> (i) + 0.5f) * step,
                                     static_cast<float> (y) + (static_cast<float> (j) + 0.5f) * step);
            mask.at (x, y) = sum * weight;
        }
    }
    return mask;
}
} // namespace subkarn::artwork
