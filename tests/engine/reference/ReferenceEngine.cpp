/*
 * Renders the reference signal path for a whole stereo input, block by block. Channel 0 is
 * resampled to 22050 Hz and cut into overlapping YIN windows, and each block's last estimate moves
 * every voice's tracking target. Each channel then runs through its own Voice, at twice the host
 * rate through JUCE's oversampler when hq is set. In that mode the dry signal is delayed by the
 * oversampler's latency to stay aligned, and smoothed power and mix values blend dry and wet at
 * each host sample.
 */
#include "tests/engine/reference/ReferenceEngine.h"

#include "tests/engine/reference/ReferenceVoice.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace subkarn::reference
{
// Reads x[0] through x[2W − 2], so the window must hold twice W samples; W is capped at 1024 to
// fit the fixed table.
YinResult plainYin (const float* x, int W, float threshold, float analysisRate)
{
    std::array<float, 1024> yin {};
    W = std::min (W, static_cast<int> (yin.size()));
    yin[0] = 1.0f;
    float runningSum = 0.0f;
    int found = -1;
    // yin[tau] is d(tau) times tau over the running sum of d(1..tau). A silent window keeps every
    // entry at 1, never below the threshold, and returns the default {-1, -1}.
    for (int tau = 1; tau < W && found < 0; ++tau)
    {
        float d = 0.0f;
        for (int k = 0; k < W; ++k)
        {
            const float delta = x[k] - x[k + tau];
            d += delta * delta;
        }
        runningSum += d;
        yin[static_cast<size_t> (tau)] = runningSum != 0.0f ? d * static_cast<float> (tau) / runningSum : 1.0f;
        // The decision trails three lags behind. Lag tau − 3 is accepted once it is under the
        // threshold and below its successor, and the first acceptance ends the loop. So found is
        // at least 2, and found − 1 stays in range.
        if (tau >= 5)
        {
            const auto t = static_cast<size_t> (tau - 3);
            if (yin[t] < threshold && yin[t] < yin[t + 1])
                found = tau - 3;
        }
    }
    if (found < 0)
        return {};

    const float s0 = yin[static_cast<size_t> (found - 1)];
    const float s1 = yin[static_cast<size_t> (found)];
    const float s2 = yin[static_cast<size_t> (found + 1)];
    const float curvature = s0 - 2.0f * s1 + s2;
    float better = static_cast<float> (found);
    if (curvature != 0.0f)
    {
        // Parabolic interpolation through the three neighbours; the refined lag is kept only when
        // it is finite and positive, otherwise the whole lag stands.
        const float refined = static_cast<float> (found) + (s0 - s2) * 0.5f / curvature;
        if (std::isfinite (refined) && refined > 0.0f)
            better = refined;
    }
    // For example, a lag of exactly 100 at 22050 Hz gives 220.5 Hz.
    return { found, analysisRate / better };
}

namespace
{
// Host rate to 22050 Hz as one stream: 4th-order Lagrange through five
// samples, position in 32.32 fixed point, two samples of lag.
struct Resampler
{
    static constexpr std::int64_t one = std::int64_t { 1 } << 32;
    std::int64_t step = one, position = -2 * one;
    std::vector<float> history = std::vector<float> (4, 0.0f);

    // step is the input advance per output sample, rounded to 32.32; 48000 / 22050 gives about
    // 2.1769 inputs per output.
    explicit Resampler (double ratio) : step (static_cast<std::int64_t> (ratio * static_cast<double> (one) + 0.5)) {}

    void process (const float* in, int n, std::vector<float>& out)
    {
        const auto at = [&] (int j) { return j >= 0 ? in[j] : history[static_cast<size_t> (4 + j)]; };
        // Stops while i + 2 still lies inside this block; at(j) serves j from −4 to −1 out of the
        // previous block's last four samples.
        for (; position < static_cast<std::int64_t> (n - 2) * one; position += step)
        {
            const auto i = static_cast<int> (position >> 32);
            const double x = static_cast<double> (position & (one - 1)) * (1.0 / static_cast<double> (one));
            const double dm2 = x + 2.0, dm1 = x + 1.0, d1 = x - 1.0, d2 = x - 2.0;
            const double a = dm2 * dm1, b = d1 * d2;
            // These are the Lagrange weights for nodes −2..2 around i at the fractional offset x;
            // at x = 0 they reduce to {0, 0, 1, 0, 0}.
            const double w[5] = { dm1 * x * b * (1.0 / 24.0), dm2 * x * b * (-1.0 / 6.0), a * b * 0.25,
                                  a * x * d2 * (-1.0 / 6.0), a * x * d1 * (1.0 / 24.0) };
            out.push_back (static_cast<float> (w[0] * static_cast<double> (at (i - 2)) + w[1] * static_cast<double> (at (i - 1))
                                               + w[2] * static_cast<double> (at (i)) + w[3] * static_cast<double> (at (i + 1))
                                               + w[4] * static_cast<double> (at (i + 2))));
        }
        // The last four samples go through a temporary because at() still reads history when the
        // block is shorter than four samples.
        float last[4];
        for (int k = 0; k < 4; ++k)
            last[k] = at (n - 4 + k);
        history.assign (last, last + 4);
        // Rebases the position onto the next block's first sample while keeping the fractional
        // phase.
        position -= static_cast<std::int64_t> (n) * one;
    }
};

struct DelayLine
{
    int size = 0, writeIndex = 0;
    std::vector<float> buffer;

    // Reads latency samples behind writeIndex, interpolating linearly between slots i − 1 and i; a
    // latency of 0 returns the most recently written sample.
    float read (float latency) const
    {
        const float s = static_cast<float> (size);
        float pos = static_cast<float> (writeIndex) - latency;
        if (pos >= s)
            pos -= s;
        if (pos < 0.0f)
            pos += s;
        const int i = static_cast<int> (pos);
        const float f = pos - static_cast<float> (i);
        const auto wrap = [this] (int j) { return j < 0 ? j + size : (j >= size ? j - size : j); };
        return (1.0f - f) * buffer[static_cast<size_t> (wrap (i - 1))] + f * buffer[static_cast<size_t> (wrap (i))];
    }

    void write (float sample)
    {
        // After a write, writeIndex may equal size; it is wrapped lazily, here and in read.
        const int w = writeIndex >= size ? writeIndex - size : writeIndex;
        buffer[static_cast<size_t> (w)] = sample;
        writeIndex = w + 1;
    }
};
} // namespace

std::vector<std::vector<float>> renderReference (const EngineSettings& s, const std::vector<std::vector<float>>& input)
{
    // As the engine: subnormals flushed to zero throughout.
    const juce::ScopedNoDenormals noDenormals;
    const double engineRate = s.hq ? 2.0 * s.sampleRate : s.sampleRate;
    // Rises from 1 at oct2 = 0 to about 2326.6 at oct2 = 1.
    const float driveGain = (std::pow (32.1111107f, s.oct2) * 0.032142859f - 0.032142859f) * 100000.0f / 43.0f + 1.0f;
    // Converts dB to linear, so −6 dB gives about 0.501.
    const float inputGain = std::pow (10.0f, 0.05f * s.inputGainDb);
    const float outputGain = std::pow (10.0f, 0.05f * s.outputGainDb);

    std::vector<Voice> voices (2);
    DelayLine lines[2];
    for (size_t c = 0; c < 2; ++c)
    {
        auto& v = voices[c];
        v.prepare (engineRate, s.circuit);
        v.setTracking (s.tracking);
        v.dry.target = s.dry;
        v.oct1.target = s.oct1;
        v.oct2.target = s.oct2;
        v.driveGain = static_cast<double> (driveGain);
        // Holds 10 ms at the engine rate, so 960 slots in hq at 48000 Hz; the line is used only in
        // hq.
        lines[c].size = static_cast<int> (10.0 * engineRate * 0.001);
        lines[c].buffer.assign (static_cast<size_t> (lines[c].size), 0.0f);
    }

    // These glide at the host rate, while the voices' smoothers glide at the engine rate; every
    // smoother starts at 0.
    Smoother power, mix;
    power.prepare (s.sampleRate);
    mix.prepare (s.sampleRate);
    power.target = s.power;
    mix.target = s.mix;

    // Two channels, one stage (a factor of 2), maximum quality and non-integer latency, which is
    // why the dry delay reads fractionally.
    juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.initProcessing (static_cast<size_t> (s.blockSize));
    oversampler.reset();
    const float latency = oversampler.getLatencyInSamples();

    Resampler resampler (s.sampleRate / 22050.0);
    std::vector<float> analysed;
    size_t nextWindow = 0;
    float lastPitch = 10.0f;

    const size_t total = input[0].size();
    std::vector<std::vector<float>> out (2, std::vector<float> (total));
    juce::AudioBuffer<float> block (2, s.blockSize);
    for (size_t start = 0; start < total; start += static_cast<size_t> (s.blockSize))
    {
        const int n = static_cast<int> (std::min (total - start, static_cast<size_t> (s.blockSize)));
        // The final block may be shorter than blockSize; setSize avoids reallocating.
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input[static_cast<size_t> (c)].data() + start, n);

        // A bounce analyses every window the block completes; the last
        // result moves the tracking filters.
        resampler.process (block.getReadPointer (0), n, analysed);
        // Windows of 2048 samples start every 1024, so the first estimate arrives once 2048
        // resampled samples exist; pitch stays −1 in blocks that complete no window.
        float pitch = -1.0f;
        bool newResult = false;
        for (; nextWindow + 2048 <= analysed.size(); nextWindow += 1024, newResult = true)
            pitch = plainYin (analysed.data() + nextWindow, 1024, 0.2f, 22050.0f).hz;
        // A miss (−1) or a repeat of the last pitch leaves the targets alone; the initial 10 only
        // suppresses an exact 10 Hz first result.
        if (newResult && std::isfinite (pitch) && ! std::signbit (pitch) && pitch != lastPitch)
        {
            lastPitch = pitch;
            for (auto& v : voices)
                v.tracking.target = std::min (19000.0f, v.trackingMultiplier * pitch);
        }

        // Analysis has already read channel 0, before the voices overwrite block in place, either
        // directly or through processSamplesDown.
        juce::dsp::AudioBlock<float> audio (block);
        // In hq the voices see 2n samples at the engine rate, and processSamplesDown writes the
        // decimated result back into block.
        auto wet = s.hq ? oversampler.processSamplesUp (audio) : audio;
        for (size_t c = 0; c < 2; ++c)
        {
            float* x = wet.getChannelPointer (c);
            for (size_t i = 0; i < wet.getNumSamples(); ++i)
                x[i] = voices[c].process (x[i] * inputGain) * outputGain;
        }
        if (s.hq)
            oversampler.processSamplesDown (audio);

        for (int i = 0; i < n; ++i)
        {
            float d[2];
            for (size_t c = 0; c < 2; ++c)
            {
                const float x = input[c][start + static_cast<size_t> (i)];
                // In hq the dry signal is delayed by the oversampler latency so it lines up with
                // the wet signal.
                d[c] = s.hq ? lines[c].read (latency) : x;
                if (s.hq)
                    lines[c].write (x);
            }
            const float m = mix.next();
            const float p = power.next();
            for (size_t c = 0; c < 2; ++c)
            {
                const float w = block.getSample (static_cast<int> (c), i);
                // Power crossfades the untouched input against the dry/wet mix: p = 0 gives dry
                // only, and p = 1 with m = 0.5 gives half dry and half wet.
                out[c][start + static_cast<size_t> (i)] = d[c] * (1.0f - p) + p * (d[c] * (1.0f - m) + w * m);
            }
        }
    }
    return out;
}
} // namespace subkarn::reference
