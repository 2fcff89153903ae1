#include "engine/QV_ThreadedYin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SUBKARN_YIN_AVX 1
#else
#define SUBKARN_YIN_AVX 0
#endif

#include "engine/dsp/WideVectors.h"

namespace quorvia
{
namespace
{
// Difference function d(tau) for `Lanes` consecutive lags from `first`:
// each lag's sum of squared differences runs over k in increasing order, in
// single precision, exactly as one lag at a time would be summed; the lanes
// only put the lags side by side, where the processor can add them together
// instead of waiting for each sum's previous add.
template <std::size_t Lanes>
void differences (const float* window, int W, int first, float* d) noexcept
{
    float sums[Lanes] = {};
    for (int k = 0; k < W; ++k)
    {
        const float xk = window[k];
        const float* shifted = window + k + first;
        for (std::size_t j = 0; j < Lanes; ++j)
        {
            const float delta = xk - shifted[j];
            sums[j] += delta * delta;
        }
    }
    for (std::size_t j = 0; j < Lanes; ++j)
        d[j] = sums[j];
}

#if defined(__SSE2__)
// The same sixteen sums in four vector registers: lane by lane the very
// single-precision operations of the loop above.
template <>
void differences<16> (const float* window, int W, int first, float* d) noexcept
{
    __m128 s0 = _mm_setzero_ps(), s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps(), s3 = _mm_setzero_ps();
    for (int k = 0; k < W; ++k)
    {
        const __m128 xk = _mm_set1_ps (window[k]);
        const float* shifted = window + k + first;
        const __m128 d0 = _mm_sub_ps (xk, _mm_loadu_ps (shifted));
        const __m128 d1 = _mm_sub_ps (xk, _mm_loadu_ps (shifted + 4));
        const __m128 d2 = _mm_sub_ps (xk, _mm_loadu_ps (shifted + 8));
        const __m128 d3 = _mm_sub_ps (xk, _mm_loadu_ps (shifted + 12));
        s0 = _mm_add_ps (s0, _mm_mul_ps (d0, d0));
        s1 = _mm_add_ps (s1, _mm_mul_ps (d1, d1));
        s2 = _mm_add_ps (s2, _mm_mul_ps (d2, d2));
        s3 = _mm_add_ps (s3, _mm_mul_ps (d3, d3));
    }
    _mm_storeu_ps (d, s0);
    _mm_storeu_ps (d + 4, s1);
    _mm_storeu_ps (d + 8, s2);
    _mm_storeu_ps (d + 12, s3);
}
#endif

#if SUBKARN_YIN_AVX
// Thirty-two sums in four 256-bit registers: twice the lags of the SSE2
// loop for each step of k. Each sum waits for its own previous add, so the
// step is as long as one add either way; the wider registers get twice as
// many lags done in it. Same operations lane by lane, so same results.
__attribute__ ((target ("avx"))) void differencesAvx32 (const float* window, int W, int first, float* d) noexcept
{
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
    for (int k = 0; k < W; ++k)
    {
        const __m256 xk = _mm256_set1_ps (window[k]);
        const float* shifted = window + k + first;
        const __m256 d0 = _mm256_sub_ps (xk, _mm256_loadu_ps (shifted));
        const __m256 d1 = _mm256_sub_ps (xk, _mm256_loadu_ps (shifted + 8));
        const __m256 d2 = _mm256_sub_ps (xk, _mm256_loadu_ps (shifted + 16));
        const __m256 d3 = _mm256_sub_ps (xk, _mm256_loadu_ps (shifted + 24));
        s0 = _mm256_add_ps (s0, _mm256_mul_ps (d0, d0));
        s1 = _mm256_add_ps (s1, _mm256_mul_ps (d1, d1));
        s2 = _mm256_add_ps (s2, _mm256_mul_ps (d2, d2));
        s3 = _mm256_add_ps (s3, _mm256_mul_ps (d3, d3));
    }
    _mm256_storeu_ps (d, s0);
    _mm256_storeu_ps (d + 8, s1);
    _mm256_storeu_ps (d + 16, s2);
    _mm256_storeu_ps (d + 24, s3);
}
#endif

// Every lag of a window whose samples are all the same (silence above all)
// has d = 0, so no lag can pass: the answer is known without the sums.
bool isConstant (const float* window, int length) noexcept
{
    const float first = window[0];
    int differing = 0;
    for (int i = 0; i < length; ++i)
        differing |= window[i] != first ? 1 : 0;
    return differing == 0;
}
} // namespace

YinResult yinAnalyse (const float* window, int halfWindow, float* yinBuffer, float threshold,
                      float analysisRate) noexcept
{
    const int W = halfWindow;
    yinBuffer[0] = 1.0f;
    if (W < 2 || isConstant (window, 2 * W))
        return {};

    float runningSum = 0.0f;
    int found = -1;

    // Lags in groups; a group may compute a few lags past the one the search
    // stops at. The last group may reach one lag past the last (W): its sums
    // still lie inside the window and are not used.
#if SUBKARN_YIN_AVX
    const bool wide = subkarn::dsp::wideVectorsEnabled();
#else
    const bool wide = false;
#endif
    const int group = wide ? 32 : 16;
    float d[32];
    for (int first = 1; first < W && found < 0; first += group)
    {
        const int count = std::min (group, W - first);
        if (first + group - 1 > W)
            for (int j = 0; j < count; ++j)
                differences<1> (window, W, first + j, d + j);
#if SUBKARN_YIN_AVX
        else if (wide)
            differencesAvx32 (window, W, first, d);
#endif
        else
            differences<16> (window, W, first, d);

        for (int j = 0; j < count; ++j)
        {
            const int tau = first + j;
            runningSum += d[j];
            yinBuffer[tau] = runningSum != 0.0f ? d[j] * static_cast<float> (tau) / runningSum : 1.0f;

            // A lag is only accepted once its right neighbour is known, so
            // the test trails the computation; low lags come first and the
            // search usually ends early.
            if (tau >= 5)
            {
                const int t = tau - 3;
                if (yinBuffer[t] < threshold && yinBuffer[t] < yinBuffer[t + 1])
                {
                    found = t;
                    break;
                }
            }
        }
    }

    if (found < 0)
        return {};

    const int before = std::max (found - 1, 0);
    const int after = std::min (found + 1, W - 1);
    const float s0 = yinBuffer[before];
    const float s1 = yinBuffer[found];
    const float s2 = yinBuffer[after];
    const float curvature = s0 - 2.0f * s1 + s2;

    // A flat parabola has no vertex: keep the whole lag.
    float better = static_cast<float> (found);
    if (curvature != 0.0f)
    {
        const float refined = static_cast<float> (found) + (s0 - s2) * 0.5f / curvature;
        if (std::isfinite (refined) && refined > 0.0f)
            better = refined;
    }

    return { found, analysisRate / better };
}

float yinEstimate (const float* window, int halfWindow, float* yinBuffer, float threshold,
                   float analysisRate) noexcept
{
    return yinAnalyse (window, halfWindow, yinBuffer, threshold, analysisRate).hz;
}

//==============================================================================
QV_ThreadedYin::QV_ThreadedYin()
    : juce::Thread ("Pitch Tracker")
{
    // Every buffer gets its one and only size here, so that set-ups on the
    // audio thread never allocate and the tracker never sees freed memory.
    window.setSize (1, windowSize);
    window.clear();
    fifoBuffer.setSize (1, fifoSize);
    fifoBuffer.clear();
    yinBuffer.assign (static_cast<size_t> (windowSize / 2), 0.0f);
    setInputRate (inputRate);
}

QV_ThreadedYin::~QV_ThreadedYin()
{
    stop();
}

void QV_ThreadedYin::stop()
{
    signalThreadShouldExit();
    inputEvent.signal(); // cut the 100 ms wait short
    stopThread (1000);
}

void QV_ThreadedYin::setInputRate (double hostRate) noexcept
{
    inputRate = hostRate;
    resampler.reset (inputRate / defaultAnalysisRate);
}

void QV_ThreadedYin::setup (double hostRate)
{
    setInputRate (hostRate);

    if (! isThreadRunning())
    {
        // Nobody else touches the tracker's fields: reset them in place.
        windowSize = 2048;
        analysisRate = defaultAnalysisRate;
        fifoSize = 22050;
        halfWindow = windowSize / 2;
        threshold = 0.2f;
        std::fill (yinBuffer.begin(), yinBuffer.end(), 0.0f);
        resetPending.store (false, std::memory_order_relaxed);
        fifoWrite.store (0, std::memory_order_release);
        fifoRead.store (0, std::memory_order_release);
        newResult.store (false, std::memory_order_relaxed);
        startThread (juce::Thread::Priority::normal);
        return;
    }

    // The tracker may be reading the ring right now; it empties the ring
    // itself at its next turn and the producer holds off until then.
    resetPending.store (true, std::memory_order_release);
    inputEvent.signal();
}

int QV_ThreadedYin::analysisSamplesFor (int numHostSamples) const noexcept
{
    if (std::abs (analysisRate - inputRate) < 1e-7)
        return numHostSamples;
    return resampler.outputsFor (numHostSamples);
}

int QV_ThreadedYin::pendingSamples() const noexcept
{
    int used = fifoWrite.load (std::memory_order_acquire) - fifoRead.load (std::memory_order_acquire);
    if (used < 0)
        used += fifoSize;
    return used;
}

int QV_ThreadedYin::freeSpace() const noexcept
{
    return fifoSize - 1 - pendingSamples();
}

bool QV_ThreadedYin::pushHostBlock (const float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return true;

    if (std::abs (analysisRate - inputRate) < 1e-7)
        return pushAnalysisSamples (samples, numSamples);

    return writeResampled (samples, numSamples);
}

bool QV_ThreadedYin::pushAnalysisSamples (const float* samples, int numSamples) noexcept
{
    if (resetPending.load (std::memory_order_acquire) || numSamples > freeSpace())
        return false;

    const int write = fifoWrite.load (std::memory_order_relaxed);
    const int firstRun = std::min (numSamples, fifoSize - write);
    auto* ring = fifoBuffer.getWritePointer (0);
    std::copy (samples, samples + firstRun, ring + write);
    std::copy (samples + firstRun, samples + numSamples, ring);

    fifoWrite.store ((write + numSamples) % fifoSize, std::memory_order_release);
    wakeForAFullWindow();
    return true;
}

bool QV_ThreadedYin::writeResampled (const float* samples, int numSamples) noexcept
{
    const int count = resampler.outputsFor (numSamples);
    if (resetPending.load (std::memory_order_acquire) || count > freeSpace())
    {
        resampler.skip (samples, numSamples);
        return false;
    }

    const int write = fifoWrite.load (std::memory_order_relaxed);
    auto* ring = fifoBuffer.getWritePointer (0);
    int w = write;
    resampler.process (samples, numSamples, [&] (float v) noexcept {
        ring[w] = v;
        if (++w == fifoSize)
            w = 0;
    });

    fifoWrite.store ((write + count) % fifoSize, std::memory_order_release);
    wakeForAFullWindow();
    return true;
}

void QV_ThreadedYin::wakeForAFullWindow() noexcept
{
    // Waking the thread costs the audio thread a system call, and with less
    // than a window in the ring the thread would only go back to sleep: most
    // blocks are shorter than the analysis hop. The event stays set until
    // the thread waits, so a wake-up is never lost between its check and
    // its wait.
    if (! analysisOnCaller.load (std::memory_order_relaxed) && pendingSamples() >= windowSize)
        inputEvent.signal();
}

bool QV_ThreadedYin::takeNewResult (float& pitch) noexcept
{
    if (! newResult.load (std::memory_order_acquire))
        return false;

    newResult.store (false, std::memory_order_relaxed);
    const juce::ScopedLock lock (resultLock);
    pitch = latestPitch.load (std::memory_order_relaxed);
    return true;
}

void QV_ThreadedYin::applyPendingReset() noexcept
{
    if (! resetPending.load (std::memory_order_acquire))
        return;

    fifoRead.store (0, std::memory_order_relaxed);
    fifoWrite.store (0, std::memory_order_relaxed);
    resetPending.store (false, std::memory_order_release);
}

void QV_ThreadedYin::analyseOneWindow() noexcept
{
    const int read = fifoRead.load (std::memory_order_relaxed);
    const int firstRun = std::min (windowSize, fifoSize - read);
    const auto* ring = fifoBuffer.getReadPointer (0);
    auto* x = window.getWritePointer (0);
    std::copy (ring + read, ring + read + firstRun, x);
    std::copy (ring, ring + (windowSize - firstRun), x + firstRun);

    // Half-window hop: consecutive windows overlap by half.
    fifoRead.store ((read + windowSize / 2) % fifoSize, std::memory_order_release);

    const juce::ScopedLock lock (resultLock);
    const float estimate = yinEstimate (x, halfWindow, yinBuffer.data(), threshold, static_cast<float> (analysisRate));
    latestPitch.exchange (estimate, std::memory_order_relaxed);
    newResult.store (true, std::memory_order_release);
    analysisCount.fetch_add (1, std::memory_order_release);
}

void QV_ThreadedYin::setAnalysisOnCaller (bool onCaller) noexcept
{
    analysisOnCaller.store (onCaller, std::memory_order_relaxed);
}

void QV_ThreadedYin::analysePending() noexcept
{
    const juce::ScopedLock taking (consumerLock);
    applyPendingReset();
    while (pendingSamples() >= windowSize)
        analyseOneWindow();
}

void QV_ThreadedYin::run()
{
    while (! threadShouldExit())
    {
        if (! analysisOnCaller.load (std::memory_order_relaxed))
        {
            const juce::ScopedLock taking (consumerLock);
            applyPendingReset();
            if (pendingSamples() >= windowSize)
                analyseOneWindow();
        }

        // Catch up at once when behind; otherwise sleep until the audio
        // thread signals, and look again at least every 100 ms.
        if (analysisOnCaller.load (std::memory_order_relaxed)
            || (pendingSamples() < windowSize && ! resetPending.load (std::memory_order_acquire)))
            inputEvent.wait (100);
    }
}
} // namespace quorvia
