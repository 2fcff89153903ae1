/*
 * Draws the render's picture: two equal panels, input above and output below. Each is a
 * spectrogram with time across and a logarithmic frequency axis from 20 Hz to 2 kHz. analyse cuts
 * a signal into windowed FFT frames centred on each pixel column and reduces the bins under each
 * row to one dB value. drawSpectrograms finds the loudest cell of both so the panels share one
 * colour scale, and drawPanel colours the cells and adds grid and pixel-font labels.
 */
#include "tools/render/Spectrogram.h"

#include "tools/render/PixelFont.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace subkarn::render
{
namespace
{
constexpr double lowestHz = 20.0;
constexpr double highestHz = 2000.0;
// Cells at or below 75 dB under the loudest take the darkest colour.
constexpr float floorDb = -75.0f; // below the loudest cell of either panel

constexpr int plotLeft = 64;
constexpr int plotRight = spectrogramWidth - 16;
constexpr int plotWidth = plotRight - plotLeft;
constexpr int panelHeight = 340;
constexpr int topPanelY = 36;
// The lower panel starts 384 pixels below the upper, at y = 420.
constexpr int bottomPanelY = topPanelY + panelHeight + 44;

const juce::Colour background (0xff15161a);
const juce::Colour textColour (0xfff0e9de);
const juce::Colour gridColour (0x40ffffff);

// Dark violet through red to pale yellow: quiet cells recede, loud ones
// stand out, and the order reads without a legend.
juce::Colour heat (float x)
{
    static const juce::Colour stops[] = { juce::Colour (0xff000004), juce::Colour (0xff3b0f70), juce::Colour (0xffb5367a),
                                          juce::Colour (0xfffb8861), juce::Colour (0xfffcfdbf) };
    constexpr int last = static_cast<int> (std::size (stops)) - 1;
    // For example, x = 0.6 gives position 2.4, which blends stops 2 and 3 at 0.4.
    const auto position = juce::jlimit (0.0f, 1.0f, x) * static_cast<float> (last);
    // i is capped so x = 1 uses stops 3 and 4 with fraction 1 instead of reading past the end.
    const auto i = juce::jmin (last - 1, static_cast<int> (position));
    return stops[i].interpolatedWith (stops[i + 1], position - static_cast<float> (i));
}

double frequencyAtRow (double row, int height) // row 0 is the top edge
{
    // Row 0 gives 2000 Hz and row = height gives 20 Hz. Halfway, row 170 of 340, gives 20 ×
    // 100^0.5 = 200 Hz.
    return lowestHz * std::pow (highestHz / lowestHz, 1.0 - row / height);
}

void drawText (juce::Image& image, int x, int y, const std::string& text, int scale, juce::Colour colour)
{
    for (char c : text)
    {
        // The highest of glyphWidth bits in each row is the leftmost column. Each set bit becomes
        // a scale × scale square, clipped to the image.
        const auto* rows = pixelfont::glyph (c);
        for (int r = 0; r < pixelfont::glyphHeight; ++r)
            for (int col = 0; col < pixelfont::glyphWidth; ++col)
                if ((rows[r] >> (pixelfont::glyphWidth - 1 - col)) & 1)
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                        {
                            const auto px = x + col * scale + dx, py = y + r * scale + dy;
                            if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight())
                                image.setPixelAt (px, py, colour);
                        }
        x += pixelfont::advance * scale;
    }
}

int textWidth (const std::string& text, int scale)
{
    // Each character takes advance × scale, less one scaled pixel at the end.
    return static_cast<int> (text.size()) * pixelfont::advance * scale - scale;
}

// Level in dB of every cell: columns across time, rows up the log axis.
std::vector<float> analyse (const std::vector<float>& signal, double sampleRate)
{
    // About 170 ms windows: enough resolution to tell 41 Hz from 44 Hz.
    int order = 10;
    // The FFT size is the smallest power of two covering 0.17 s, between 2^10 and 2^16. At 48 kHz,
    // 8160 samples needs order 13: 8192 points with bins 5.86 Hz apart.
    while ((1 << order) < static_cast<int> (sampleRate * 0.17) && order < 16)
        ++order;
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> window (static_cast<size_t> (size));
    for (int i = 0; i < size; ++i)
        window[static_cast<size_t> (i)] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * static_cast<float> (i) / static_cast<float> (size));

    // Which spectrum bins each pixel row covers.
    const double binHz = sampleRate / size;
    std::vector<double> rowLow (panelHeight), rowHigh (panelHeight), rowCentre (panelHeight);
    for (int r = 0; r < panelHeight; ++r)
    {
        // Each row's upper and lower frequency edges and its centre are expressed in bin units.
        rowHigh[static_cast<size_t> (r)] = frequencyAtRow (r, panelHeight) / binHz;
        rowLow[static_cast<size_t> (r)] = frequencyAtRow (r + 1, panelHeight) / binHz;
        rowCentre[static_cast<size_t> (r)] = frequencyAtRow (r + 0.5, panelHeight) / binHz;
    }

    std::vector<float> cells (static_cast<size_t> (plotWidth * panelHeight), -400.0f);
    // JUCE's frequency-only transform works in place on twice the FFT size.
    std::vector<float> frame (static_cast<size_t> (2 * size));
    const auto length = static_cast<double> (signal.size());
    // The Hann window halves the amplitude, and a one-sided bin holds amplitude × size / 2. A sine
    // of amplitude A therefore reads A × size / 4, and this factor restores A.
    const auto scale = 4.0f / static_cast<float> (size); // a full-scale sine reads about 0 dB

    for (int c = 0; c < plotWidth; ++c)
    {
        // Each column's frame centres on its share of the signal. Samples before the start or past
        // the end stay zero.
        const auto centre = static_cast<long long> ((c + 0.5) / plotWidth * length);
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const auto at = centre - size / 2 + i;
            if (at >= 0 && at < static_cast<long long> (signal.size()))
                frame[static_cast<size_t> (i)] = signal[static_cast<size_t> (at)] * window[static_cast<size_t> (i)];
        }
        // Only non-negative frequencies are computed; the magnitudes land in the first half of
        // frame.
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (int r = 0; r < panelHeight; ++r)
        {
            const auto lo = rowLow[static_cast<size_t> (r)], hi = rowHigh[static_cast<size_t> (r)];
            float magnitude = 0.0f;
            // Rows covering whole bins take the largest of them, so a narrow tone keeps its peak
            // however many bins the row spans.
            const auto firstBin = static_cast<int> (std::ceil (lo));
            const auto lastBin = static_cast<int> (std::floor (hi));
            if (lastBin >= firstBin)
            {
                for (int b = firstBin; b <= lastBin && b < size / 2; ++b)
                    magnitude = std::max (magnitude, frame[static_cast<size_t> (b)]);
            }
            else
            {
                // Narrower than one bin (the low end): interpolate.
                const auto x = rowCentre[static_cast<size_t> (r)];
                // For example, at 48 kHz a row near 20 Hz spans about 0.27 Hz, far under one 5.86
                // Hz bin. Two neighbouring bins are blended by where the row's centre falls.
                const auto b = static_cast<int> (x);
                const auto f = static_cast<float> (x - b);
                if (b + 1 < size / 2)
                    magnitude = frame[static_cast<size_t> (b)] * (1.0f - f) + frame[static_cast<size_t> (b + 1)] * f;
            }
            // The 1e-20 clamp turns a zero magnitude into -400 dB instead of the log of zero.
            cells[static_cast<size_t> (r * plotWidth + c)] = 20.0f * std::log10 (std::max (magnitude * scale, 1e-20f));
        }
    }
    return cells;
}

std::string hzLabel (double hz)
{
    // The value is truncated: 1000 becomes "1K", 2000 "2K" and 500 "500".
    return hz >= 1000.0 ? std::to_string (static_cast<int> (hz / 1000.0)) + "K" : std::to_string (static_cast<int> (hz));
}

void drawPanel (juce::Image& image, int top, const std::vector<float>& cells, float loudest, const std::string& title,
                double seconds)
{
    {
        // The scoped block ends direct pixel access before a Graphics context draws on the same
        // image.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int r = 0; r < panelHeight; ++r)
            for (int c = 0; c < plotWidth; ++c)
            {
                // db is relative to the loudest cell of both panels, so it is at most 0. Then 1 -
                // db / -75 maps 0 dB to 1 and -30 dB to 0.6; anything below -75 dB is clamped by
                // heat.
                const auto db = cells[static_cast<size_t> (r * plotWidth + c)] - loudest;
                pixels.setPixelColour (plotLeft + c, top + r, heat (1.0f - db / floorDb));
            }
    }

    juce::Graphics g (image);
    g.setColour (gridColour);
    for (double hz : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0 })
    {
        // 2000 Hz lands on y = top. 20 Hz lands one past the panel, which the next line clamps to
        // the bottom row.
        const auto y = top + static_cast<int> (std::lround (panelHeight * (1.0 - std::log (hz / lowestHz) / std::log (highestHz / lowestHz))));
        const auto yLine = juce::jlimit (top, top + panelHeight - 1, y);
        g.setColour (gridColour);
        g.drawHorizontalLine (yLine, static_cast<float> (plotLeft), static_cast<float> (plotRight));
        g.setColour (textColour);
        g.drawHorizontalLine (yLine, static_cast<float> (plotLeft - 5), static_cast<float> (plotLeft));
        const auto label = hzLabel (hz);
        drawText (image, plotLeft - 8 - textWidth (label, 2), yLine - 7, label, 2, textColour);
    }
    drawText (image, 8, top - 24, "HZ", 2, textColour);
    g.setColour (textColour);
    g.drawRect (plotLeft - 1, top - 1, plotWidth + 2, panelHeight + 2);
    drawText (image, plotLeft, top - 24, title, 2, textColour);

    // Seconds along the bottom edge, at a step that leaves room for labels.
    double step = 0.1;
    // The first step giving at most 12 ticks is chosen. For 8.9 s: 0.1 gives 89, 0.2 gives 44.5,
    // 0.5 gives 17.8, and 1.0 gives 8.9, so the step is 1 s. If none qualifies, 3600 is kept.
    for (double s : { 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0, 1800.0, 3600.0 })
    {
        step = s;
        if (seconds / s <= 12.0)
            break;
    }
    // The 1e-9 margin keeps a tick that falls exactly on the end.
    for (int k = 0; k * step <= seconds + 1e-9; ++k)
    {
        // The max prevents dividing by zero for an empty signal.
        const auto x = plotLeft + static_cast<int> (std::lround (k * step / std::max (seconds, 1e-9) * plotWidth));
        if (x > plotRight)
            break;
        g.setColour (textColour);
        g.drawVerticalLine (x, static_cast<float> (top + panelHeight), static_cast<float> (top + panelHeight + 5));
        char label[32];
        // One decimal place is used only for sub-second steps.
        std::snprintf (label, sizeof label, step < 1.0 ? "%.1f" : "%.0f", k * step);
        // Labels are centred on their tick and clamped inside the image width.
        drawText (image, juce::jlimit (0, spectrogramWidth - textWidth (label, 1), x - textWidth (label, 1) / 2),
                  top + panelHeight + 8, label, 1, textColour);
    }
    drawText (image, plotRight - textWidth ("SECONDS", 1), top + panelHeight + 18, "SECONDS", 1, textColour);
}
} // namespace

juce::Image drawSpectrograms (const std::vector<float>& input, const std::vector<float>& output, double sampleRate,
                              const std::string& inputTitle, const std::string& outputTitle)
{
    juce::Image image (juce::Image::RGB, spectrogramWidth, spectrogramHeight, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), background);

    const auto inCells = analyse (input, sampleRate);
    const auto outCells = analyse (output, sampleRate);
    // A single loudest value over both panels lets equal colours mean equal levels in input and
    // output.
    float loudest = -400.0f;
    for (auto v : inCells)
        loudest = std::max (loudest, v);
    for (auto v : outCells)
        loudest = std::max (loudest, v);

    // Both time axes are labelled with the input's duration. analyse stretches each signal across
    // the full width on its own.
    const auto seconds = static_cast<double> (input.size()) / sampleRate;
    drawPanel (image, topPanelY, inCells, loudest, inputTitle, seconds);
    drawPanel (image, bottomPanelY, outCells, loudest, outputTitle, seconds);
    return image;
}
} // namespace subkarn::render
