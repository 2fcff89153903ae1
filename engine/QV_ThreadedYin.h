#pragma once

#include "engine/HandOffResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace quorvia
{
// YIN period search on one window: difference function, cumulative mean
// normalised difference, the first lag under `threshold` that is also a local
// minimum, parabolic refinement. `window` holds 2 * halfWindow samples and
// `yinBuffer` at least halfWindow values (overwritten as far as the search
// went). The result: the whole lag found and the estimate in Hz, or -1 for
// both when no lag qualifies (silence, noise, NaN in the window).
struct YinResult
{
    int lag = -1;
    float hz = -1.0f;
};
YinResult yinAnalyse (const float* window, int halfWindow, float* yinBuffer,
                      float threshold, float analysisRate) noexcept;

// The estimate alone, in Hz, or -1.
float yinEstimate (const float* window, int halfWindow, float* yinBuffer,
                   float threshold, float analysisRate) noexcept;

// Estimates the played note on its own thread so that the audio thread only
// pays for resampling and a copy into a ring. One producer (the audio
// thread) and one consumer (the tracker thread) share the ring through two
// atomic indices; the published pitch sits behind a lock that the audio
// thread takes only when a new result is flagged.
class QV_ThreadedYin final : public juce::Thread
{
public:
    QV_ThreadedYin();
    ~QV_ThreadedYin() override;

    // Forgets every pending sample and starts the thread if it is not yet
    // running. Allocates nothing: the buffers have their fixed sizes from
    // construction. May run on the audio thread while the tracker runs.
    void setup (double hostRate);

    // The host rate the hand-off converts from; restarts the resampling
    // stream. Producer side only (setup calls it).
    void setInputRate (double hostRate) noexcept;

    // Offers a block of host-rate samples: resampled to the analysis rate as
    // part of one continuous stream, written into the ring whole or, when it
    // does not fit, dropped whole (the stream's timing goes on past it).
    // Returns false when the block was dropped.
    bool pushHostBlock (const float* samples, int numSamples) noexcept;

    // Offers samples already at the analysis rate (same all-or-nothing rule).
    bool pushAnalysisSamples (const float* samples, int numSamples) noexcept;

    // If a result arrived since the last call: clears the flag, reads the
    // pitch under the lock and returns true.
    bool takeNewResult (float& pitch) noexcept;

    // Output samples the hand-off produces for the next host block if it
    // has this length.
    int analysisSamplesFor (int numHostSamples) const noexcept;

    int pendingSamples() const noexcept;
    void wakeForAFullWindow() noexcept;
    int freeSpace() const noexcept;

    // Offline rendering: the audio thread analyses the ring itself, right
    // after each push, and the tracker thread stays asleep. A bounce then
    // publishes every result at the same point of the audio whatever the
    // machine's load, without a second core or any waiting on another
    // thread. Producer side; may change between blocks.
    void setAnalysisOnCaller (bool onCaller) noexcept;

    // With analysis on the caller: takes every complete window from the ring
    // and analyses it here, with the same code and publishing as the
    // thread. Waits only if the thread is just finishing a window of its own.
    void analysePending() noexcept;

    // Asks the thread to finish and waits for it, at most 1000 ms.
    void stop();

    void run() override;

    static constexpr double defaultAnalysisRate = 22050.0;

    juce::WaitableEvent inputEvent; // automatic reset
    juce::CriticalSection resultLock;
    double inputRate = 44100.0; // audio thread only; set through setInputRate
    double analysisRate = defaultAnalysisRate;
    int windowSize = 2048;
    juce::AudioBuffer<float> window;
    int fifoSize = 22050;
    juce::AudioBuffer<float> fifoBuffer;
    std::atomic<int> fifoRead { 0 };
    std::atomic<int> fifoWrite { 0 };
    std::vector<float> yinBuffer;
    int halfWindow = 1024;
    float threshold = 0.2f;
    std::atomic<float> latestPitch { -1.0f };
    std::atomic<bool> newResult { false };

    // Analyses run so far (for tests and the benchmark).
    std::atomic<int> analysisCount { 0 };

private:
    bool writeResampled (const float* samples, int numSamples) noexcept;
    void applyPendingReset() noexcept;
    void analyseOneWindow() noexcept;

    // The audio thread's own: host rate to analysis rate.
    HandOffResampler resampler;

    // Held by whoever takes windows from the ring: the tracker thread, or
    // the audio thread while rendering offline.
    juce::CriticalSection consumerLock;
    std::atomic<bool> analysisOnCaller { false };

    // While the thread runs, only the tracker thread may move the read
    // index under the ring's contents; a set-up on the audio thread asks
    // for the reset instead and the producer writes nothing until it is done.
    std::atomic<bool> resetPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ThreadedYin)
};
} // namespace quorvia
