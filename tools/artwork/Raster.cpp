/*
 * Implements the pixel buffers. Mask holds one float of coverage per pixel and Layer one
 * premultiplied Rgba, both row-major at y × width + x. Blur is separable: a true Gaussian kernel
 * for small sigmas, three running-sum box passes per axis for large ones. Compositing is
 * premultiplied source-over clipped to the overlap. Conversion to and from juce::Image
 * un-premultiplies and re-premultiplies, and shadowOf chains a shift, a blur and a black layer.
 */
#include "tools/artwork/Raster.h"

#include <algorithm>
#include <cmath>

namespace subkarn::artwork
{
Rgb hexRgb (unsigned int rgb)
{
    // Plain division by 255 with no gamma conversion: 0x808080 gives about 0.502 in each channel.
    return { static_cast<float> ((rgb >> 16) & 0xffu) / 255.0f,
             static_cast<float> ((rgb >> 8) & 0xffu) / 255.0f,
             static_cast<float> (rgb & 0xffu) / 255.0f };
}

Rgb mix (Rgb a, Rgb b, float t)
{
    return a + (b - a) * t;
}

Rgba Rgba::over (Rgba below) const
{
    // Premultiplied source-over: red 0.25 at alpha 0.25 over opaque white gives (1, 0.75, 0.75,
    // 1).
    const float k = 1.0f - a;
    return { r + below.r * k, g + below.g * k, b + below.b * k, a + below.a * k };
}

//==============================================================================
Mask::Mask (int width, int height)
    : w (width), h (height), v (static_cast<std::size_t> (width) * static_cast<std::size_t> (height), 0.0f)
{
}

float Mask::sample (int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0.0f;
    return at (x, y);
}

Mask Mask::shifted (int dx, int dy) const
{
    Mask out (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at (x, y) = sample (x - dx, y - dy);
    return out;
}

namespace
{
std::vector<float> gaussianKernel (float sigma)
{
    // The kernel reaches 3 sigma, with at least one tap each side, and is normalised to sum 1:
    // sigma 1.3 gives radius 4 and 9 taps.
    const int radius = std::max (1, static_cast<int> (std::ceil (sigma * 3.0f)));
    std::vector<float> kernel (static_cast<std::size_t> (2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i)
    {
        const float t = static_cast<float> (i) / sigma;
        const float k = std::exp (-0.5f * t * t);
        kernel[static_cast<std::size_t> (i + radius)] = k;
        sum += k;
    }
    for (auto& k : kernel)
        k /= sum;
    return kernel;
}

// One pass along a line of `count` values `stride` apart.
void convolveLine (const float* in, float* out, int count, std::ptrdiff_t stride, const std::vector<float>& kernel)
{
    const int radius = static_cast<int> (kernel.size() / 2);
    for (int i = 0; i < count; ++i)
    {
        float sum = 0.0f;
        // Taps outside the line are skipped without renormalising, so values fade towards the
        // edges as if zero lay beyond.
        const int from = std::max (0, i - radius);
        const int to = std::min (count - 1, i + radius);
        for (int j = from; j <= to; ++j)
            sum += in[j * stride] * kernel[static_cast<std::size_t> (j - i + radius)];
        out[i * stride] = sum;
    }
}
} // namespace

namespace
{
// One box pass of radius r along a line, by running sums (zero outside).
void boxLine (const float* in, float* out, int count, std::ptrdiff_t stride, int r)
{
    const float scale = 1.0f / static_cast<float> (2 * r + 1);
    // The window is [i − r, i + r]. The sum starts with the first r values, and each step adds the
    // value entering on the right and drops the one leaving on the left. The divisor stays 2r + 1
    // even at the edges.
    double sum = 0.0;
    for (int i = 0; i < std::min (r, count); ++i)
        sum += static_cast<double> (in[i * stride]);
    for (int i = 0; i < count; ++i)
    {
        if (i + r < count)
            sum += static_cast<double> (in[(i + r) * stride]);
        if (i - r - 1 >= 0)
            sum -= static_cast<double> (in[(i - r - 1) * stride]);
        out[i * stride] = static_cast<float> (sum) * scale;
    }
}
} // namespace

Mask Mask::blurred (float sigma) const
{
    if (sigma <= 0.0f)
        return *this;

    Mask a (w, h), b (w, h);
    if (sigma < 4.0f)
    {
        // Small shadows want the true bell shape.
        const auto kernel = gaussianKernel (sigma);
        // Rows go from this mask into a, then columns from a into b; stride w walks down a column.
        for (int y = 0; y < h; ++y)
            convolveLine (&v[index (0, y)], &a.v[index (0, y)], w, 1, kernel);
        for (int x = 0; x < w; ++x)
            convolveLine (&a.v[index (x, 0)], &b.v[index (x, 0)], h, w, kernel);
        return b;
    }

    // Large ones: three box passes each way come within a few per cent of a
    // Gaussian at a fraction of the cost.
    const int r = std::max (1, static_cast<int> (std::lround ((std::sqrt (4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f)));
    // One box pass of radius r has variance r(r + 1)/3, so three passes have r(r + 1), and r above
    // solves r(r + 1) = sigma²: sigma 8 gives 7.52, rounded to 8.
    b = *this;
    // Each pass reads b and writes a, and the swap puts the newest result back in b, which is what
    // is returned.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < h; ++y)
            boxLine (&b.v[index (0, y)], &a.v[index (0, y)], w, 1, r);
        std::swap (a, b);
    }
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int x = 0; x < w; ++x)
            boxLine (&b.v[index (x, 0)], &a.v[index (x, 0)], h, w, r);
        std::swap (a, b);
    }
    return b;
}

void Mask::multiply (const Mask& other)
{
    // other must be the same size, since it is indexed with this mask's element count.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] *= other.v[i];
}

void Mask::scale (float k)
{
    for (auto& x : v)
        x *= k;
}

//==============================================================================
Layer::Layer (int width, int height)
    : w (width), h (height), px (static_cast<std::size_t> (width) * static_cast<std::size_t> (height))
{
}

void Layer::over (const Layer& top, int dx, int dy)
{
    // Only the overlap of the two layers is touched, so the top layer may hang off any edge.
    const int x0 = std::max (0, dx), y0 = std::max (0, dy);
    const int x1 = std::min (w, dx + top.w), y1 = std::min (h, dy + top.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            at (x, y) = top.at (x - dx, y - dy).over (at (x, y));
}

void Layer::paint (const Mask& mask, Rgb colour, float opacity, int dx, int dy)
{
    const int x0 = std::max (0, dx), y0 = std::max (0, dy);
    const int x1 = std::min (w, dx + mask.width()), y1 = std::min (h, dy + mask.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            at (x, y) = Rgba::covered (colour, mask.at (x - dx, y - dy) * opacity).over (at (x, y));
}

Layer Layer::crop (int x, int y, int width, int height) const
{
    Layer out (width, height);
    // The rectangle must lie inside this layer, because at() does no bounds check.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            out.at (i, j) = at (x + i, y + j);
    return out;
}

Mask Layer::alpha() const
{
    Mask out (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at (x, y) = at (x, y).a;
    return out;
}

juce::uint8 toByte (float v)
{
    // 0.5 becomes 127.5, which rounds to 128; out-of-range values pin to 0 or 255.
    return static_cast<juce::uint8> (std::clamp (std::lround (v * 255.0f), 0L, 255L));
}

juce::Image Layer::toImage (bool opaque) const
{
    juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto& p = at (x, y);
            // Opaque output forces alpha 1 and writes the stored colour unchanged; fully
            // transparent pixels become black.
            const float a = opaque ? 1.0f : std::clamp (p.a, 0.0f, 1.0f);
            // JUCE keeps ARGB premultiplied.
            data.setPixelColour (x, y, juce::Colour::fromRGBA (toByte (a > 0.0f ? p.r / a : 0.0f), toByte (a > 0.0f ? p.g / a : 0.0f), toByte (a > 0.0f ? p.b / a : 0.0f), toByte (a)));
        }
    }
    return image;
}

Layer Layer::fromImage (const juce::Image& image)
{
    Layer out (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < out.h; ++y)
    {
        for (int x = 0; x < out.w; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const float a = c.getFloatAlpha();
            // getPixelColour gives straight colour, so it is multiplied by alpha to restore
            // premultiplied storage.
            out.at (x, y) = { c.getFloatRed() * a, c.getFloatGreen() * a, c.getFloatBlue() * a, a };
        }
    }
    return out;
}

Layer shadowOf (const Mask& shape, int dx, int dy, float sigma, float opacity)
{
    const auto soft = shape.shifted (dx, dy).blurred (sigma);
    Layer out (shape.width(), shape.height());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.at (x, y) = { 0.0f, 0.0f, 0.0f, std::clamp (soft.at (x, y) * opacity, 0.0f, 1.0f) };
    return out;
}
} // namespace subkarn::artwork
