// The engine's output against the plain reference engine (how it sounded
// before any speed work), and the pitch tracker's choice of period against
// YIN summed one lag at a time. Speed work may move the sound only by an
// amount nobody can hear: below -100 dBFS RMS and -90 dBFS peak.
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/reference/ReferenceEngine.h"

#include <gtest/gtest.h>

using namespace subkarn::enginetest;

namespace
{
// A played bass line (plucked notes from E1 up, a slide, a rest), a burst of
// loud noise, and the line again: both channels, slightly apart.
std::vector<std::vector<float>> bassAndNoise (double rate)
{
    const double notes[] = { 41.2, 55.0, 0.0, 73.4, 61.7, 98.0, 82.4, 49.0 };
    const double noteSeconds = 0.3;
    const auto length = static_cast<size_t> (rate * (2.0 * 8.0 * noteSeconds + 0.4));
    const auto burstStart = static_cast<size_t> (rate * 8.0 * noteSeconds);
    const auto burstEnd = burstStart + static_cast<size_t> (rate * 0.4);

    std::vector<std::vector<float>> x (2, std::vector<float> (length, 0.0f));
    std::uint32_t seed = 12345;
    for (size_t c = 0; c < 2; ++c)
    {
        double phase = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            if (i >= burstStart && i < burstEnd)
            {
                seed = seed * 1664525u + 1013904223u;
                x[c][i] = 0.7f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
                continue;
            }
            const double t = static_cast<double> (i >= burstEnd ? i - burstEnd : i) / rate;
            const auto note = static_cast<size_t> (t / noteSeconds) % 8;
            const double sinceStart = std::fmod (t, noteSeconds);
            double f = notes[note];
            if (note == 4)
                f += 20.0 * std::min (1.0, sinceStart / 0.1); // a slide up
            if (f <= 0.0)
                continue;
            phase += 2.0 * pi * f / rate;
            const double v = std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.3 * std::sin (3.0 * phase + 0.2 * static_cast<double> (c));
            x[c][i] = static_cast<float> (0.4 * std::exp (-sinceStart / 0.4) * std::min (1.0, sinceStart / 0.003) * v);
        }
    }
    return x;
}
} // namespace

TEST (Sound, EveryCircuitHqOffAndOnStaysWithinInaudibleDistanceOfTheReference)
{
    const double rate = 48000.0;
    const auto input = bassAndNoise (rate);
    const long length = static_cast<long> (input[0].size());

    for (const bool hq : { false, true })
        for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
        {
            SCOPED_TRACE (testing::Message() << subkarn::circuitName (circuit) << (hq ? ", HQ" : ""));
            auto p = makeProcessor ({ rate, 256, true, hq, circuit });
            setParameter (*p, subkarn::dryIndex, 0.6f);
            setParameter (*p, subkarn::oct1Index, 0.9f);
            setParameter (*p, subkarn::oct2Index, 0.8f);
            setParameter (*p, subkarn::trackingIndex, 0.3f);
            setParameter (*p, subkarn::mixIndex, 0.85f);
            setReal (*p, subkarn::inputGainIndex, 2.0f);
            setReal (*p, subkarn::outputGainIndex, -1.5f);

            subkarn::reference::EngineSettings s;
            s.sampleRate = rate;
            s.hq = hq;
            s.circuit = circuit;
            s.dry = p->parameter (subkarn::dryIndex).getValue();
            s.oct1 = p->parameter (subkarn::oct1Index).getValue();
            s.oct2 = p->parameter (subkarn::oct2Index).getValue();
            s.tracking = p->parameter (subkarn::trackingIndex).getValue();
            s.mix = p->parameter (subkarn::mixIndex).getValue();
            s.power = p->powerTarget.load();
            s.inputGainDb = p->parameter (subkarn::inputGainIndex).getRealValue();
            s.outputGainDb = p->parameter (subkarn::outputGainIndex).getRealValue();

            const auto out = Runner { *p }.run ([&] (int c, long n) { return input[static_cast<size_t> (c)][static_cast<size_t> (n)]; },
                                                length);
            const auto expected = subkarn::reference::renderReference (s, input);

            for (size_t c = 0; c < 2; ++c)
            {
                double sum = 0.0, peak = 0.0;
                for (size_t i = 0; i < out[c].size(); ++i)
                {
                    const double e = static_cast<double> (out[c][i]) - static_cast<double> (expected[c][i]);
                    sum += e * e;
                    peak = std::max (peak, std::abs (e));
                }
                const double rmsDb = 10.0 * std::log10 (sum / static_cast<double> (out[c].size()) + 1e-30);
                const double peakDb = 20.0 * std::log10 (peak + 1e-30);
                EXPECT_LT (rmsDb, -100.0) << "channel " << c;
                EXPECT_LT (peakDb, -90.0) << "channel " << c;
                // Not a null of two silences: the circuit is at work.
                EXPECT_GT (rms (expected[c], 0, expected[c].size()), 0.05) << "channel " << c;
            }
        }
}
