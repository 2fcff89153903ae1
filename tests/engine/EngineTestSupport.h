#pragma once

#include "processor/SubkarnAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace subkarn::enginetest
{
constexpr double pi = 3.14159265358979323846;

// The processor reads and writes its shared folders below XDG_DATA_HOME;
// point that at a fresh temporary folder for the whole run.
inline void isolateSharedFolders()
{
    static const auto root = juce::File::createTempFile ("subkarn-engine-tests");
    root.createDirectory();
    setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
}

inline void setParameter (SubkarnAudioProcessor& p, int index, float normalised)
{
    p.parameter (index).setValue (normalised);
}

inline void setReal (SubkarnAudioProcessor& p, int index, float real)
{
    auto& param = p.parameter (index);
    param.setValue (param.range.convertTo0to1 (real));
}

struct Setup
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    bool stereo = true;
    bool hq = false;
    int circuit = 0;
};

// A prepared processor with the HQ and circuit parameters set; like any
// parameter change they take effect at the first block's refresh (HQ with a
// full set-up at the new engine rate).
inline std::unique_ptr<SubkarnAudioProcessor> makeProcessor (const Setup& s)
{
    auto p = std::make_unique<SubkarnAudioProcessor>();
    // Rendered as a bounce: each block runs the pitch analysis itself, so
    // what the tests hear does not depend on how loaded the machine is.
    p->setNonRealtime (true);
    if (! s.stereo)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        p->setBusesLayout (layout);
    }
    p->setRateAndBufferSizeDetails (s.sampleRate, s.blockSize);
    p->prepareToPlay (s.sampleRate, s.blockSize);
    setParameter (*p, subkarn::hqIndex, s.hq ? 1.0f : 0.0f);
    setReal (*p, subkarn::circuitTypeIndex, static_cast<float> (s.circuit));
    return p;
}

using Signal = std::function<float (int channel, long n)>;

inline Signal sine (double frequency, double sampleRate, double amplitude = 0.5)
{
    return [=] (int, long n) {
        return static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (n) / sampleRate));
    };
}

// Runs `numSamples` of `input` through the processor in blocks and returns
// the output channels. `offset` is the running sample index of the signal.
struct Runner
{
    SubkarnAudioProcessor& p;
    int blockSize = 256;
    long position = 0;

    std::vector<std::vector<float>> run (const Signal& input, long numSamples,
                                         const std::function<void (juce::AudioBuffer<float>&)>& beforeBlock = {})
    {
        const int channels = p.getTotalNumOutputChannels();
        std::vector<std::vector<float>> out (static_cast<size_t> (channels));
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        for (long done = 0; done < numSamples;)
        {
            const int n = static_cast<int> (std::min<long> (blockSize, numSamples - done));
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, input (c, position + i));
            if (beforeBlock)
                beforeBlock (buffer);
            p.processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                out[static_cast<size_t> (c)].insert (out[static_cast<size_t> (c)].end(),
                                                     buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
            done += n;
            position += n;
        }
        return out;
    }
};

// Normalised correlation of a signal with itself `lag` samples later, over
// `length` samples from `from`.
inline double correlation (const std::vector<float>& y, size_t from, size_t length, size_t lag)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = from; i < from + length; ++i)
    {
        const double a = static_cast<double> (y[i]);
        const double b = static_cast<double> (y[i + lag]);
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
}

inline double rms (const std::vector<float>& y, size_t from, size_t length)
{
    double sum = 0.0;
    for (size_t i = from; i < from + length; ++i)
        sum += static_cast<double> (y[i]) * static_cast<double> (y[i]);
    return std::sqrt (sum / static_cast<double> (length));
}

inline double cents (double estimate, double truth)
{
    return 1200.0 * std::log2 (estimate / truth);
}
} // namespace subkarn::enginetest
