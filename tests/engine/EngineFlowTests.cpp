// The processor's block flow: crossfades with the dry signal, gains, HQ
// latency and dry compensation, the tracker read-back, the sub-octaves that
// come out, and recovery from non-finite host input.
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace subkarn::enginetest;

namespace
{
// The dry signal as the engine mixes it back: as it came outside HQ; in HQ
// delayed by the oversampler latency L plus one sample, read between two
// samples (silence before the start).
float expectedDry (const std::vector<float>& x, long n, bool hq, float latency)
{
    const auto at = [&] (long i) { return i >= 0 ? x[static_cast<size_t> (i)] : 0.0f; };
    if (! hq)
        return at (n);
    const long whole = static_cast<long> (std::ceil (latency));
    const float f = static_cast<float> (whole) - latency;
    return (1.0f - f) * at (n - whole - 1) + f * at (n - whole);
}

std::vector<float> record (const Signal& s, int channel, long numSamples)
{
    std::vector<float> x (static_cast<size_t> (numSamples));
    for (long n = 0; n < numSamples; ++n)
        x[static_cast<size_t> (n)] = s (channel, n);
    return x;
}

Signal twoTones (double sampleRate)
{
    return [=] (int channel, long n) {
        const double t = static_cast<double> (n) / sampleRate;
        return static_cast<float> (0.3 + 0.2 * std::sin (2.0 * pi * (channel == 0 ? 110.0 : 165.0) * t));
    };
}
} // namespace

TEST (EngineFlow, PowerOffOrMixZeroGivesTheDrySignal)
{
    struct Case
    {
        bool hq;
        float power;
        float mix;
    };
    for (const auto c : { Case { false, 0.0f, 1.0f }, Case { false, 1.0f, 0.0f },
                          Case { true, 0.0f, 1.0f }, Case { true, 1.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "hq " << c.hq << " power " << c.power << " mix " << c.mix);
        auto p = makeProcessor ({ 48000.0, 256, true, c.hq, 0 });
        setParameter (*p, subkarn::powerIndex, c.power);
        setParameter (*p, subkarn::mixIndex, c.mix);
        Runner runner { *p };
        const long length = 9600;
        const auto input = twoTones (48000.0);
        const auto out = runner.run (input, length);

        const float latency = c.hq ? p->oversampler->getLatencyInSamples() : 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = record (input, ch, length);
            double worst = 0.0;
            for (long n = 0; n < length; ++n)
                worst = std::max (worst, std::abs (static_cast<double> (out[static_cast<size_t> (ch)][static_cast<size_t> (n)]
                                                                        - expectedDry (x, n, c.hq, latency))));
            EXPECT_LT (worst, 1e-6) << "channel " << ch;
        }
    }
}

// Every set-up (first preparation, HQ switch, new sample rate) starts the
// power and mix crossfades from 0: fully dry, then a 100 Hz one-pole glide.
TEST (EngineFlow, AfterASetUpTheOutputStartsDryAndFadesIn)
{
    enum class Trigger
    {
        firstPreparation,
        hqSwitch,
        rateChange
    };
    for (const auto trigger : { Trigger::firstPreparation, Trigger::hqSwitch, Trigger::rateChange })
    {
        SCOPED_TRACE (static_cast<int> (trigger));
        auto p = makeProcessor ({ 48000.0, 256, true, false, 0 });
        Runner runner { *p };
        double rate = 48000.0;
        if (trigger != Trigger::firstPreparation)
        {
            runner.run (twoTones (rate), 24000);
            ASSERT_NEAR (p->powerSmoother.state, 1.0f, 1e-5f);
            if (trigger == Trigger::hqSwitch)
            {
                setParameter (*p, subkarn::hqIndex, 1.0f);
            }
            else
            {
                rate = 96000.0;
                p->prepareToPlay (rate, 256);
            }
            runner.position = 0;
        }

        const bool hq = trigger == Trigger::hqSwitch;
        const auto input = twoTones (rate);
        const auto out = runner.run (input, 256);
        const auto x = record (input, 0, 256);
        const float latency = hq ? p->oversampler->getLatencyInSamples() : 0.0f;
        EXPECT_NEAR (out[0][0], expectedDry (x, 0, hq, latency), 1e-3f);

        const double coef = std::exp (-2.0 * pi * 100.0 / rate);
        const double expected = 1.0 - std::pow (coef, 256.0);
        EXPECT_NEAR (p->powerSmoother.state, expected, 1e-4);
        EXPECT_NEAR (p->mixSmoother.state, expected, 1e-4);
    }
}

TEST (EngineFlow, GainsFollowTheDecibelControls)
{
    struct Case
    {
        float db;
        float gain;
        float tolerance;
    };
    for (const auto c : { Case { 0.0f, 1.0f, 0.0f }, Case { -24.0f, 0.0630957f, 1e-6f },
                          Case { 24.0f, 15.848932f, 1e-4f }, Case { -6.0f, 0.5011872f, 1e-6f } })
    {
        auto p = makeProcessor ({});
        setReal (*p, subkarn::inputGainIndex, c.db);
        setReal (*p, subkarn::outputGainIndex, c.db);
        Runner { *p }.run (twoTones (48000.0), 256);
        EXPECT_NEAR (p->inputGain, c.gain, c.tolerance) << c.db;
        EXPECT_NEAR (p->outputGain, c.gain, c.tolerance) << c.db;
    }
}

// POWER off makes the output the engine's dry path alone, so an impulse
// shows the compensation delay directly.
TEST (EngineFlow, HqReportsTheOversamplerLatencyAndDelaysTheDryByOneMore)
{
    for (const bool hq : { false, true })
    {
        for (const double rate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << "hq " << hq << " at " << rate);
            auto p = makeProcessor ({ rate, 128, true, hq, 0 });
            setParameter (*p, subkarn::powerIndex, 0.0f);
            const long impulseAt = 300;
            Runner runner { *p };
            const auto out = runner.run ([&] (int, long n) { return n == impulseAt ? 1.0f : 0.0f; }, 1024);

            const float latency = p->oversampler->getLatencyInSamples();
            EXPECT_EQ (p->getLatencySamples(), hq ? juce::roundToInt (latency) : 0);

            double sum = 0.0, weighted = 0.0;
            for (size_t n = 0; n < out[0].size(); ++n)
            {
                sum += static_cast<double> (out[0][n]);
                weighted += static_cast<double> (out[0][n]) * static_cast<double> (n);
            }
            EXPECT_NEAR (sum, 1.0, 1e-6);
            EXPECT_NEAR (weighted / sum - static_cast<double> (impulseAt), hq ? static_cast<double> (latency) + 1.0 : 0.0, 1e-4);
        }
    }
}

TEST (EngineFlow, LatencyGoesBackToZeroWhenHqIsSwitchedOff)
{
    auto p = makeProcessor ({ 48000.0, 256, true, true, 0 });
    Runner runner { *p };
    runner.run (twoTones (48000.0), 256);
    EXPECT_GT (p->getLatencySamples(), 0);
    setParameter (*p, subkarn::hqIndex, 0.0f);
    runner.run (twoTones (48000.0), 256);
    EXPECT_EQ (p->getLatencySamples(), 0);

    // A preparation with HQ already on reports the latency at once.
    setParameter (*p, subkarn::hqIndex, 1.0f);
    runner.run (twoTones (48000.0), 256);
    p->prepareToPlay (44100.0, 256);
    EXPECT_EQ (p->getLatencySamples(), juce::roundToInt (p->oversampler->getLatencyInSamples()));
}

TEST (EngineFlow, TrackerResultsSteerTheTrackingFilters)
{
    struct Case
    {
        float tracking;
        double frequency;
        float expectedTarget;
    };
    for (const auto c : { Case { 0.0f, 2000.0, 2000.0f }, Case { 1.0f, 2000.0, 19000.0f },
                          Case { 0.5f, 200.0, 1800.0f } })
    {
        SCOPED_TRACE (c.tracking);
        auto p = makeProcessor ({});
        setParameter (*p, subkarn::trackingIndex, c.tracking);
        Runner { *p }.run (sine (c.frequency, 48000.0), 24000);

        EXPECT_NEAR (p->lastPitch, c.frequency, c.frequency * 0.01);
        const float expected = std::min (19000.0f, (1.0f + 16.0f * c.tracking) * p->lastPitch);
        for (const auto& voice : p->voices)
        {
            EXPECT_EQ (voice.trackingCutoff.target, expected);
            EXPECT_NEAR (voice.trackingCutoff.target, c.expectedTarget, c.expectedTarget * 0.01f);
        }
    }
}

// Through the whole engine, lowest notes included, a steady note is read
// within a cent at every host rate.
TEST (EngineFlow, SteadyNotesAreTrackedAtEveryHostRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const double f : { 41.2, 110.0, 220.0 })
        {
            auto p = makeProcessor ({ rate, 256, true, false, 0 });
            Runner { *p }.run (sine (f, rate), static_cast<long> (rate));
            EXPECT_LT (std::abs (cents (static_cast<double> (p->lastPitch), f)), 1.0) << f << " Hz at " << rate;
        }
}

// An offline render must not depend on which thread wins a race: when a
// set-up restarts the tracker right before a block (an HQ switch at the
// first block, as after a state restored once the host has activated the
// plug-in, which is how every LV2 host restores), the block still reaches
// the tracker's emptied ring instead of being dropped while the reset is
// pending.
TEST (EngineFlow, OfflineBlocksReachTheTrackerAfterItsRestart)
{
    auto p = makeProcessor ({ 48000.0, 480, true, false, 1 });
    Runner runner { *p, 480 };
    runner.run (twoTones (48000.0), 4800);

    // A backlog of windows is waiting in the ring...
    std::vector<float> backlog (20000);
    for (size_t i = 0; i < backlog.size(); ++i)
        backlog[i] = static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
    ASSERT_TRUE (p->tracker.pushAnalysisSamples (backlog.data(), static_cast<int> (backlog.size())));

    // ...when the next block of the bounce switches HQ on.
    setParameter (*p, subkarn::hqIndex, 1.0f);
    runner.run (twoTones (48000.0), 480);
    EXPECT_TRUE (p->isHqActive());
    EXPECT_EQ (p->tracker.fifoRead.load(), 0);
    // The hand-off resampler's phase decides the last sample either way.
    EXPECT_NEAR (p->tracker.fifoWrite.load(), p->tracker.analysisSamplesFor (480), 1) << "the block was dropped";
}

TEST (EngineFlow, SilenceLeavesTheTrackingAsItWas)
{
    auto p = makeProcessor ({});
    Runner { *p }.run ([] (int, long) { return 0.0f; }, 24000);
    EXPECT_GT (p->tracker.analysisCount.load(), 0);
    EXPECT_EQ (p->lastPitch, 10.0f);
    for (const auto& voice : p->voices)
        EXPECT_EQ (voice.trackingCutoff.target, 0.0f);
}

//==============================================================================
// A 110 Hz note with one sub-octave up. The sub-octave is the input times a
// square wave, so its strongest partial need not be the lowest; what holds
// is the period: the output repeats after two (OCT1) or four (OCT2) input
// periods, and half that period later it is (close to) the negative.
TEST (EngineFlow, SubOctavesRepeatAtTwoAndFourInputPeriods)
{
    struct Case
    {
        int circuit;
        int voice;
    };
    const Case cases[] = {
        { 0, 1 },
        { 1, 1 },
        { 2, 1 },
        { 3, 1 },
        { 4, 1 },
        { 5, 1 },
        { 0, 2 },
        { 1, 2 },
        { 2, 2 },
    };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool hq : { false, true })
            for (const auto c : cases)
            {
                const bool stereo = c.circuit != 1; // one circuit in the mono layout
                SCOPED_TRACE (testing::Message() << "circuit " << c.circuit << " OCT" << c.voice << " at " << rate
                                                 << (hq ? " HQ" : "") << (stereo ? "" : " mono"));
                auto p = makeProcessor ({ rate, 256, stereo, hq, c.circuit });
                setParameter (*p, subkarn::dryIndex, 0.0f);
                setParameter (*p, subkarn::oct1Index, c.voice == 1 ? 1.0f : 0.0f);
                setParameter (*p, subkarn::oct2Index, c.voice == 2 ? 1.0f : 0.0f);
                Runner runner { *p };
                const auto out = runner.run (sine (110.0, rate), static_cast<long> (rate * 1.5));

                const double inputPeriod = rate / 110.0;
                const auto period = static_cast<size_t> (std::lround (inputPeriod * (c.voice == 1 ? 2.0 : 4.0)));
                const auto half = static_cast<size_t> (std::lround (inputPeriod * (c.voice == 1 ? 1.0 : 2.0)));
                const size_t from = static_cast<size_t> (rate * 0.9);
                const size_t length = static_cast<size_t> (rate * 0.4);
                for (size_t ch = 0; ch < out.size(); ++ch)
                {
                    ASSERT_GT (rms (out[ch], from, length), 1e-3);
                    EXPECT_GT (correlation (out[ch], from, length, period), 0.9);
                    EXPECT_LT (correlation (out[ch], from, length, half), -0.5);
                    if (c.voice == 2)
                    {
                        // One input period apart the square wave agrees half the time.
                        EXPECT_LT (std::abs (correlation (out[ch], from, length, half / 2)), 0.5);
                    }
                }
            }
}

//==============================================================================
// A NaN or an infinity from the host would stay in every recursive state for
// good. The block that carries it comes out finite and so does everything
// after it; a few milliseconds later the effect sounds as before.
TEST (EngineFlow, NonFiniteInputDoesNotSilenceThePlugIn)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
    for (const bool hq : { false, true })
        for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
            for (const float poison : poisons)
            {
                SCOPED_TRACE (testing::Message() << "circuit " << circuit << (hq ? " HQ " : " ") << poison);
                auto p = makeProcessor ({ 48000.0, 256, true, hq, circuit });
                Runner runner { *p };
                const auto before = runner.run (sine (110.0, 48000.0), 24000);
                const auto hit = runner.run (sine (110.0, 48000.0), 256, [&] (juce::AudioBuffer<float>& b) {
                    b.setSample (0, 100, poison);
                    b.setSample (1, 200, poison);
                });
                const auto after = runner.run (sine (110.0, 48000.0), 24000);

                for (size_t ch = 0; ch < 2; ++ch)
                {
                    for (const auto v : hit[ch])
                        ASSERT_TRUE (std::isfinite (v));
                    for (const auto v : after[ch])
                        ASSERT_TRUE (std::isfinite (v));
                    const double level = rms (before[ch], 14400, 9600);
                    EXPECT_GT (rms (after[ch], 240, 4800), 0.3 * level); // 5 ms on
                    EXPECT_GT (rms (after[ch], 14400, 9600), 0.7 * level);
                }
                for (const auto& voice : p->voices)
                    EXPECT_TRUE (voice.stateIsFinite());
            }
}

//==============================================================================
// The engine evaluates the tangents of its per-sample coefficient updates
// (tracking filter, envelope sweeps) with a fast polynomial. Against the
// exact std::tan, every circuit stays within a millionth of full scale, HQ
// or not, on a plucked bass line gliding in pitch, with every level up and
// the tracking control at work.
TEST (EngineFlow, EveryCircuitStaysWithinAMillionthOfTheExactReference)
{
    const double rate = 48000.0;
    const Signal bassLine = [rate] (int channel, long n) {
        const double t = static_cast<double> (n) / rate;
        const double phase = 2.0 * pi * 82.4 * t - 82.4 * 0.05 / 0.5 * std::cos (2.0 * pi * 0.5 * t);
        const double v = std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.2 * std::sin (3.0 * phase + 0.1 * channel);
        return static_cast<float> (0.5 * std::exp (-std::fmod (t, 0.5) / 0.35) * v);
    };

    for (const bool hq : { false, true })
        for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
        {
            SCOPED_TRACE (testing::Message() << "circuit " << circuit << (hq ? ", HQ" : ""));
            std::vector<std::vector<float>> outputs[2];
            for (const bool exact : { false, true })
            {
                auto p = makeProcessor ({ rate, 256, true, hq, circuit });
                for (auto& voice : p->voices)
                    voice.exactTangents = exact;
                setParameter (*p, subkarn::oct1Index, 0.9f);
                setParameter (*p, subkarn::oct2Index, 0.8f);
                setParameter (*p, subkarn::trackingIndex, 0.3f);
                outputs[exact ? 1 : 0] = Runner { *p }.run (bassLine, static_cast<long> (rate * 2.5));
            }

            for (size_t ch = 0; ch < 2; ++ch)
            {
                double worst = 0.0;
                for (size_t i = 0; i < outputs[0][ch].size(); ++i)
                    worst = std::max (worst, static_cast<double> (std::abs (outputs[0][ch][i] - outputs[1][ch][i])));
                EXPECT_LT (worst, 1e-6) << "channel " << ch;
                EXPECT_GT (rms (outputs[1][ch], 0, outputs[1][ch].size()), 0.05);
            }
        }
}

TEST (EngineFlow, LongerBlocksThanPreparedAreProcessedInPieces)
{
    auto p = makeProcessor ({ 48000.0, 64, true, true, 0 });
    Runner runner { *p, 1000 };
    const auto out = runner.run (sine (110.0, 48000.0), 48000);
    for (const auto& channel : out)
    {
        for (const auto v : channel)
            ASSERT_TRUE (std::isfinite (v));
        EXPECT_GT (rms (channel, 24000, 24000), 0.05);
    }
}

TEST (EngineFlow, LeavesTheFloatingPointModesAsItFoundThem)
{
#if defined(__SSE__)
    // The sticky exception flags (the low six bits) may change; the modes
    // (flush-to-zero, denormals-are-zero, rounding) must not.
    constexpr unsigned int flags = 0x3f;
    auto p = makeProcessor ({ 48000.0, 256, true, true, 5 });
    const auto before = _mm_getcsr() & ~flags;
    Runner { *p }.run (sine (110.0, 48000.0), 2048);
    EXPECT_EQ (_mm_getcsr() & ~flags, before);
#else
    GTEST_SKIP() << "x86 only";
#endif
}
