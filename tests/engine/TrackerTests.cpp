// The pitch tracker: the YIN maths on single windows, and the thread with
// its ring (window length, hop, dropped blocks, stopping).
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/reference/ReferenceEngine.h"

#include "engine/dsp/WideVectors.h"

#include <gtest/gtest.h>

#include <array>

using namespace subkarn::enginetest;
using quorvia::QV_ThreadedYin;

namespace
{
std::vector<float> sineWindow (double frequency, double sampleRate, int length, double phase = 0.3)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        x[static_cast<size_t> (n)] = static_cast<float> (0.5 * std::sin (2.0 * pi * frequency * n / sampleRate + phase));
    return x;
}

float yinOn (const std::vector<float>& window)
{
    std::vector<float> scratch (window.size() / 2);
    return quorvia::yinEstimate (window.data(), static_cast<int> (window.size() / 2), scratch.data(), 0.2f, 22050.0f);
}

bool waitFor (const std::function<bool()>& condition, int milliseconds = 2000)
{
    for (int i = 0; i < milliseconds; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return condition();
}
} // namespace

// The tones the benchmark measures: steady sines across the bass range,
// nine phases each, within half a cent (the plain YIN with a parabola
// through the normalised difference is biased a little; the benchmark
// prints the exact figures).
TEST (YinEstimate, TheBenchmarksTonesLandWithinHalfACent)
{
    for (const double f : { 41.0, 41.2, 46.2, 55.0, 61.7, 73.4, 82.4, 98.0, 110.0, 130.8, 146.8, 164.8,
                            196.0, 220.0, 261.6, 329.6, 392.0, 440.0 })
        for (const double phase : { 0.0, 0.7, 1.4, 2.1, 2.8, 3.5, 4.2, 4.9, 5.6 })
        {
            const float estimate = yinOn (sineWindow (f, 22050.0, 2048, phase));
            ASSERT_GT (estimate, 0.0f) << f;
            EXPECT_LT (std::abs (cents (static_cast<double> (estimate), f)), 0.5) << f << " Hz, phase " << phase;
        }
}

namespace
{
// Switches the AVX paths off for a scope (no effect where there are none).
struct WideVectors
{
    explicit WideVectors (bool on) { subkarn::dsp::enableWideVectors (on); }
    ~WideVectors() { subkarn::dsp::enableWideVectors (true); }
};
} // namespace

// The analysis sums many lags side by side (16 in SSE2 registers, 32 in AVX
// ones); each lag's sum must still be the plain one, in single precision and
// increasing k, because the estimates depend on its rounding. Checked
// against YIN written out one lag at a time, with either register width.
TEST (YinEstimate, GroupedLagsGiveTheVeryResultsOfOneLagAtATime)
{
    const auto plainYin = [] (const std::vector<float>& x, std::array<float, 1024>& buffer) {
        const int W = 1024;
        buffer.fill (0.0f);
        buffer[0] = 1.0f;
        float runningSum = 0.0f;
        for (int tau = 1; tau < W; ++tau)
        {
            float d = 0.0f;
            for (int k = 0; k < W; ++k)
            {
                const float delta = x[static_cast<size_t> (k)] - x[static_cast<size_t> (k + tau)];
                d += delta * delta;
            }
            runningSum += d;
            buffer[static_cast<size_t> (tau)] = runningSum != 0.0f ? d * static_cast<float> (tau) / runningSum : 1.0f;
            if (tau >= 5 && buffer[static_cast<size_t> (tau - 3)] < 0.2f
                && buffer[static_cast<size_t> (tau - 3)] < buffer[static_cast<size_t> (tau - 2)])
                return tau - 3;
        }
        return -1;
    };

    juce::Random random (11);
    std::vector<std::vector<float>> windows;
    for (const double f : { 41.2, 97.0, 220.0, 1500.0 })
        windows.push_back (sineWindow (f, 22050.0, 2048, 0.7));
    std::vector<float> noise (2048), chord (2048);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = random.nextFloat() - 0.5f;
        chord[i] = static_cast<float> (0.3 * std::sin (0.0231 * static_cast<double> (i)) + 0.2 * std::sin (0.0517 * static_cast<double> (i))
                                       + 0.01 * (random.nextDouble() - 0.5));
    }
    windows.push_back (noise);
    windows.push_back (chord);

    for (const bool wide : { false, true })
    {
        const WideVectors width (wide);
        for (const auto& x : windows)
        {
            std::array<float, 1024> expected;
            std::vector<float> grouped (1024);
            const int lag = plainYin (x, expected);
            const auto result = quorvia::yinAnalyse (x.data(), 1024, grouped.data(), 0.2f, 22050.0f);
            EXPECT_EQ (result.lag, lag) << (wide ? "AVX" : "SSE2");
            const int last = lag < 0 ? 1023 : lag + 1;
            for (int tau = 0; tau <= last; ++tau)
                ASSERT_EQ (grouped[static_cast<size_t> (tau)], expected[static_cast<size_t> (tau)]) << "lag " << tau;
            if (lag < 0)
            {
                EXPECT_EQ (result.hz, -1.0f);
            }
            else
            {
                ASSERT_GT (result.hz, 0.0f);
                EXPECT_NEAR (22050.0f / result.hz, static_cast<float> (lag), 1.0f);
            }
        }
    }
}

// Over a few thousand windows of every kind the tracker meets (plucked
// notes and their decays, chords, slides, noise with and without a tone, near
// the threshold and far from it), the period found is the one YIN summed one
// lag at a time finds, with either register width.
TEST (YinEstimate, PicksThePlainSummationsPeriodInNearlyEveryWindow)
{
    std::vector<std::vector<float>> windows;
    juce::Random random (2024);
    for (int w = 0; w < 1600; ++w)
    {
        std::vector<float> x (2048);
        const double f = 30.0 * std::pow (2.0, 6.0 * random.nextDouble()); // 30 Hz to 1.9 kHz
        const double f2 = f * (1.2 + random.nextDouble());
        const double phase = 2.0 * pi * random.nextDouble();
        const double decay = 0.02 + 0.5 * random.nextDouble();
        const double noise = w % 4 == 0 ? std::pow (10.0, -3.0 * random.nextDouble()) : 0.0;
        const int kind = w % 5;
        double p = phase;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = static_cast<double> (i) / 22050.0;
            const double glide = kind == 3 ? 1.0 + 0.1 * t : 1.0;
            p += 2.0 * pi * f * glide / 22050.0;
            double v = std::sin (p) + 0.5 * std::sin (2.0 * p + 0.3) + 0.25 * std::sin (3.0 * p);
            if (kind == 1)
                v += std::sin (2.0 * pi * f2 * t);
            if (kind != 4)
                v *= std::exp (-t / decay);
            v += noise * (2.0 * random.nextDouble() - 1.0);
            x[i] = static_cast<float> (0.3 * v);
        }
        windows.push_back (std::move (x));
    }
    for (int w = 0; w < 40; ++w)
    {
        std::vector<float> x (2048);
        for (auto& v : x)
            v = random.nextFloat() - 0.5f;
        windows.push_back (std::move (x));
    }

    std::vector<int> expected;
    for (const auto& x : windows)
        expected.push_back (subkarn::reference::plainYin (x.data(), 1024, 0.2f, 22050.0f).lag);

    for (const bool wide : { false, true })
    {
        const WideVectors width (wide);
        std::vector<float> scratch (1024);
        size_t same = 0;
        for (size_t w = 0; w < windows.size(); ++w)
            same += quorvia::yinAnalyse (windows[w].data(), 1024, scratch.data(), 0.2f, 22050.0f).lag == expected[w] ? 1u : 0u;
        EXPECT_GE (static_cast<double> (same), 0.999 * static_cast<double> (windows.size())) << (wide ? "AVX" : "SSE2");
    }
}

TEST (YinEstimate, SilenceAndBrokenInputGiveNoPitch)
{
    EXPECT_EQ (yinOn (std::vector<float> (2048, 0.0f)), -1.0f);
    EXPECT_EQ (yinOn (std::vector<float> (2048, 0.25f)), -1.0f); // DC: d is 0 at every lag

    auto poisoned = sineWindow (110.0, 22050.0, 2048);
    poisoned[700] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (yinOn (poisoned), -1.0f);
}

TEST (YinEstimate, PeriodsBelowTheLongestLagAreNotFound)
{
    // 22050 / 1020 = 21.6 Hz is the longest period it can test.
    EXPECT_EQ (yinOn (sineWindow (15.0, 22050.0, 2048)), -1.0f);
}

//==============================================================================
TEST (ThreadedYin, FirstEstimateNeedsAWholeWindowThenOneEveryHop)
{
    QV_ThreadedYin tracker;
    tracker.setup (22050.0); // the analysis rate: samples go in as they are
    ASSERT_TRUE (tracker.isThreadRunning());

    const auto x = sineWindow (110.0, 22050.0, 4096);
    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data(), 2047));
    std::this_thread::sleep_for (std::chrono::milliseconds (250)); // more than two 100 ms waits
    EXPECT_EQ (tracker.analysisCount.load(), 0);
    float pitch = 0.0f;
    EXPECT_FALSE (tracker.takeNewResult (pitch));

    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 2047, 1));
    ASSERT_TRUE (waitFor ([&] { return tracker.analysisCount.load() == 1; }));
    ASSERT_TRUE (tracker.takeNewResult (pitch));
    EXPECT_NEAR (pitch, 110.0f, 0.5f);
    EXPECT_EQ (tracker.pendingSamples(), 1024); // the hop is half a window
    EXPECT_FALSE (tracker.takeNewResult (pitch)); // the flag is cleared by the read

    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 2048, 1023));
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    EXPECT_EQ (tracker.analysisCount.load(), 1);
    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 3071, 1));
    EXPECT_TRUE (waitFor ([&] { return tracker.analysisCount.load() == 2; }));
}

TEST (ThreadedYin, SilencePublishesMinusOne)
{
    QV_ThreadedYin tracker;
    tracker.setup (22050.0);
    const std::vector<float> silence (2048, 0.0f);
    ASSERT_TRUE (tracker.pushAnalysisSamples (silence.data(), 2048));
    ASSERT_TRUE (waitFor ([&] { return tracker.analysisCount.load() == 1; }));
    float pitch = 0.0f;
    ASSERT_TRUE (tracker.takeNewResult (pitch));
    EXPECT_EQ (pitch, -1.0f);
}

// The tracker is held inside an analysis (the test owns its lock) so the ring
// cannot drain: a block that does not fit is refused whole, and accepted
// again once the tracker has made room.
TEST (ThreadedYin, ABlockThatDoesNotFitIsDroppedWhole)
{
    QV_ThreadedYin tracker;
    tracker.setup (48000.0);
    const auto host = sineWindow (110.0, 48000.0, 256);
    const auto x = sineWindow (110.0, 22050.0, 44100);

    {
        const juce::ScopedLock holdTheTracker (tracker.resultLock);
        ASSERT_TRUE (tracker.pushAnalysisSamples (x.data(), 2048));
        // It takes the window, moves on by a hop and waits for the lock.
        ASSERT_TRUE (waitFor ([&] { return tracker.pendingSamples() == 1024; }));

        const int needed = tracker.analysisSamplesFor (256);
        EXPECT_EQ (needed, 118); // ceil(256 / (48000 / 22050))

        const int fillTo = tracker.freeSpace() - (needed - 1); // leave one slot too few
        ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 2048, fillTo));
        const int before = tracker.pendingSamples();
        EXPECT_FALSE (tracker.pushHostBlock (host.data(), 256));
        EXPECT_EQ (tracker.pendingSamples(), before); // nothing of it was written

        ASSERT_TRUE (tracker.pushAnalysisSamples (x.data(), needed - 1));
        EXPECT_EQ (tracker.freeSpace(), 0); // one slot always stays empty
        EXPECT_FALSE (tracker.pushAnalysisSamples (x.data(), 1));
    }

    ASSERT_TRUE (waitFor ([&] { return tracker.freeSpace() >= 118; }));
    EXPECT_TRUE (tracker.pushHostBlock (host.data(), 256));
}

TEST (ThreadedYin, ResamplesHostBlocksToTheAnalysisRate)
{
    struct Case
    {
        double rate;
        int block;
        int expected;
    };
    for (const auto c : { Case { 44100.0, 256, 128 }, Case { 48000.0, 256, 118 }, Case { 96000.0, 512, 118 },
                          Case { 22050.0, 300, 300 }, Case { 11025.0, 100, 200 } })
    {
        QV_ThreadedYin tracker;
        tracker.setInputRate (c.rate); // without starting the thread
        EXPECT_EQ (tracker.analysisSamplesFor (c.block), c.expected) << c.rate;
        const auto x = sineWindow (110.0, c.rate, c.block);
        ASSERT_TRUE (tracker.pushHostBlock (x.data(), c.block));
        EXPECT_EQ (tracker.pendingSamples(), c.expected) << c.rate;
    }
}

namespace
{
// The ring as the tracker would read it after host blocks of `block`
// samples of a sine went through the hand-off (the thread is not started;
// the ring is emptied after every block).
std::vector<float> handedOff (double frequency, double rate, int block, double seconds)
{
    QV_ThreadedYin tracker;
    tracker.setInputRate (rate);
    const auto host = sineWindow (frequency, rate, static_cast<int> (rate * seconds));
    std::vector<float> stream;
    for (size_t start = 0; start + static_cast<size_t> (block) <= host.size(); start += static_cast<size_t> (block))
    {
        const int before = tracker.fifoWrite.load();
        EXPECT_TRUE (tracker.pushHostBlock (host.data() + start, block));
        const int after = tracker.fifoWrite.load();
        for (int i = before; i != after; i = (i + 1) % tracker.fifoSize)
            stream.push_back (tracker.fifoBuffer.getSample (0, i));
        tracker.fifoRead.store (after);
    }
    return stream;
}
} // namespace

// The hand-off is one continuous stream at exactly the analysis rate, at
// every host rate and block size: over a whole number of blocks it yields
// the same samples whatever the block size, and a steady note reads within
// half a cent of its pitch (the benchmark prints the error table).
TEST (ThreadedYin, HandOffKeepsTheAnalysisRateExactAtEveryRateAndBlockSize)
{
    std::vector<float> scratch (1024);
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        const auto reference = handedOff (110.0, rate, 2048, 2048 * 40 / rate);
        for (const int block : { 32, 100, 256, 1000, 2048 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz in blocks of " << block);
            const auto stream = handedOff (110.0, rate, block, 2048 * 40 / rate);
            const auto common = std::min (stream.size(), reference.size());
            ASSERT_GT (common, 0.95 * 40 * 2048 * 22050 / rate);
            EXPECT_TRUE (std::equal (stream.begin(), stream.begin() + static_cast<long> (common), reference.begin()));

            for (const double f : { 41.0, 55.0, 82.4, 110.0, 146.8, 220.0, 329.6, 440.0 })
            {
                const auto x = handedOff (f, rate, block, 0.5);
                for (size_t w = 1024; w + 2048 <= x.size(); w += 1024)
                {
                    const float estimate = quorvia::yinEstimate (x.data() + w, 1024, scratch.data(), 0.2f, 22050.0f);
                    ASSERT_GT (estimate, 0.0f) << f;
                    EXPECT_LT (std::abs (cents (static_cast<double> (estimate), f)), 0.5) << f << " Hz, window at " << w;
                }
            }
        }
    }
}

// A set-up while the thread runs (an HQ switch does this on the audio
// thread) forgets what is pending; the next estimate needs a whole new window.
TEST (ThreadedYin, SetUpWhileRunningEmptiesTheRing)
{
    QV_ThreadedYin tracker;
    tracker.setup (22050.0);
    const auto x = sineWindow (220.0, 22050.0, 4096);
    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data(), 1500));
    tracker.setup (22050.0);
    ASSERT_TRUE (waitFor ([&] { return tracker.pendingSamples() == 0 && tracker.freeSpace() == 22049; }));

    // Wait until the tracker took the reset, then feed a window minus one.
    ASSERT_TRUE (waitFor ([&] { return tracker.pushAnalysisSamples (x.data(), 1); }));
    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 1, 2046));
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    EXPECT_EQ (tracker.analysisCount.load(), 0);
    ASSERT_TRUE (tracker.pushAnalysisSamples (x.data() + 2047, 1));
    EXPECT_TRUE (waitFor ([&] { return tracker.analysisCount.load() == 1; }));
}

TEST (ThreadedYin, StopsPromptlyWhileWaitingForInput)
{
    QV_ThreadedYin tracker;
    tracker.setup (44100.0);
    ASSERT_TRUE (tracker.isThreadRunning());
    tracker.stop();
    EXPECT_FALSE (tracker.isThreadRunning());
}

// Rendering offline, each block analyses every window it completes before
// it returns, on the rendering thread: the result steers the filters from
// that very block on, however busy the machine is.
TEST (ThreadedYin, OfflineBlocksAnalyseEveryWindowTheyComplete)
{
    auto p = makeProcessor ({ 44100.0, 300, true, false, 0 }); // 44.1 kHz: 150 analysis samples a block
    ASSERT_TRUE (p->isNonRealtime());
    Runner runner { *p, 300 };
    long analysed = 0;
    for (int block = 1; block <= 60; ++block)
    {
        runner.run (sine (220.0, 44100.0), 300);
        analysed += 150;
        const long windows = analysed >= 2048 ? (analysed - 2048) / 1024 + 1 : 0;
        ASSERT_EQ (p->tracker.analysisCount.load(), windows) << "block " << block;
        EXPECT_LT (p->tracker.pendingSamples(), 2048);
        if (windows > 0)
        {
            EXPECT_NEAR (p->lastPitch, 220.0f, 0.5f) << "block " << block;
        }
    }
}

TEST (ThreadedYin, DestroyingAProcessorStopsItsTrackerWithinASecond)
{
    auto p = makeProcessor ({});
    ASSERT_TRUE (p->tracker.isThreadRunning());
    Runner runner { *p };
    runner.run (sine (110.0, 48000.0), 48000); // keep it busy

    const auto start = std::chrono::steady_clock::now();
    p.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT (std::chrono::duration_cast<std::chrono::milliseconds> (elapsed).count(), 1000);
}
