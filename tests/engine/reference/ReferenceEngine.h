#pragma once

#include <vector>

// The engine's block flow as it sounded before any speed work, written
// plainly: a bounce (the pitch analysis after every block), the voices one
// sample at a time, JUCE's own oversampler in HQ, the dry delay read and
// written sample by sample, and YIN summed one lag at a time.
namespace subkarn::reference
{
struct EngineSettings
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    bool hq = false;
    int circuit = 0;
    // Normalised parameter values as the processor holds them, the gains
    // in dB, and the power switch's target (0 or 1).
    float dry = 0.0f, oct1 = 0.0f, oct2 = 0.0f, tracking = 0.0f, mix = 1.0f, power = 1.0f;
    float inputGainDb = 0.0f, outputGainDb = 0.0f;
};

// YIN on one window of 2 * halfWindow samples, one lag at a time: the
// period's whole lag (or -1) and the estimate in Hz (or -1).
struct YinResult
{
    int lag = -1;
    float hz = -1.0f;
};
YinResult plainYin (const float* window, int halfWindow, float threshold, float analysisRate);

// Renders a stereo input (two equally long channels) from a fresh start.
std::vector<std::vector<float>> renderReference (const EngineSettings& settings,
                                                 const std::vector<std::vector<float>>& input);
} // namespace subkarn::reference
