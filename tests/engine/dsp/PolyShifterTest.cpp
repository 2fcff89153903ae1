/*
 * Checks PolyShifter only through its public fields and process(), using two set-ups: one octave
 * down over 100 ms and two octaves down over 200 ms. The tests cover the lengths derived at
 * prepare, the exact output of a segment after reset, segment starts that replay the previous
 * segment, and a re-prepare that keeps the position.
 */
#include "engine/dsp/PolyShifter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{
PolyShifter octaveDown (double sampleRate)
{
    PolyShifter p;
    p.readRate = 0.5f;
    p.fadeFraction = 1.0f;
    p.prepare (sampleRate, 100.0);
    return p;
}

PolyShifter twoOctavesDown (double sampleRate)
{
    PolyShifter p;
    p.readRate = 0.25f;
    p.fadeFraction = 0.5f;
    p.prepare (sampleRate, 200.0);
    return p;
}
} // namespace

TEST (PolyShifter, SegmentLengthsAndOffsetsFollowTheRate)
{
    // In every row, offset is 2 × length × readRate and fade is (length − length / 2) ×
    // fadeFraction for both shifters, so one column serves both. At 44100 Hz that is 4410 × 0.5 ×
    // 2 = 8820 × 0.25 × 2 = 4410, and 2205 × 1 = 4410 × 0.5 = 2205.
    const struct
    {
        double sampleRate;
        int n1, n2, offset, fade;
    } cases[] = {
        { 44100.0, 4410, 8820, 4410, 2205 },
        { 48000.0, 4800, 9600, 4800, 2400 },
        { 96000.0, 9600, 19200, 9600, 4800 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const PolyShifter p1 = octaveDown (c.sampleRate);
        const PolyShifter p2 = twoOctavesDown (c.sampleRate);
        EXPECT_EQ (p1.length, c.n1);
        EXPECT_EQ (p2.length, c.n2);
        EXPECT_EQ (p1.buffer.size(), 2u * static_cast<unsigned> (c.n1));
        EXPECT_EQ (p2.buffer.size(), 2u * static_cast<unsigned> (c.n2));
        EXPECT_EQ (p1.readOffset, c.offset);
        EXPECT_EQ (p2.readOffset, c.offset);
        EXPECT_EQ (p1.fadeLength, c.fade);
        EXPECT_EQ (p2.fadeLength, c.fade);
    }
}

TEST (PolyShifter, FirstSegmentAfterResetFadesInEveryOtherSample)
{
    PolyShifter p = octaveDown (44100.0);
    for (int n = 0; n < 1000; ++n)
        p.process (0.3f); // leave something behind that reset must remove
    p.reset();
    const int F = p.fadeLength;
    for (int c = 0; c < p.length; ++c)
    {
        const float y = p.process (1.0f);
        // Odd c expect 0, and even c expect the input 1 times the ramp c / F until c reaches F.
        // For example, with F = 2205, c = 882 expects 0.4.
        const float expected = c % 2 == 1 ? 0.0f : (c < F ? static_cast<float> (c) / static_cast<float> (F) : 1.0f);
        ASSERT_NEAR (y, expected, 1e-6f) << c;
        if (c % 2 == 1 || c >= F)
        {
            // Only the ramp gets rounding slack; the zeros and the full-level samples must match
            // bit for bit.
            ASSERT_EQ (y, expected) << c;
        }
    }
}

TEST (PolyShifter, TwoOctavesDownRepeatsEachStoredSampleTwiceThenTwoZeros)
{
    PolyShifter p = twoOctavesDown (44100.0);
    p.reset();
    for (int c = 0; c < p.length; ++c)
    {
        const float y = p.process (1.0f);
        if (c < p.fadeLength)
            continue;
        // Past the fade, c % 4 of 0 or 1 expects the input and 2 or 3 expects 0; the fade samples
        // carry ramp weights and are skipped.
        ASSERT_EQ (y, (c % 4) < 2 ? 1.0f : 0.0f) << c;
    }
}

TEST (PolyShifter, SegmentStartIsEntirelyThePreviousSegmentsContinuation)
{
    for (bool second : { false, true })
    {
        SCOPED_TRACE (second ? "two octaves" : "one octave");
        PolyShifter p = second ? twoOctavesDown (48000.0) : octaveDown (48000.0);
        const int N = p.length;
        const int D = p.readOffset;
        std::vector<float> input;
        for (int n = 0; n < 4 * N; ++n)
        {
            input.push_back (static_cast<float> (n + 1));
            const float y = p.process (input.back());
            // Slot D was written at c = D / 2 of the previous segment.
            if (n >= N && n % N == 0)
            {
                // At 48000 Hz one octave down, N = D = 4800, so the output at n = 9600 must equal
                // input[7200], which holds 7201; the distinct values n + 1 pin the exact source.
                ASSERT_EQ (y, input[static_cast<std::size_t> (n - N + D / 2)]) << n;
            }
        }
    }
}

TEST (PolyShifter, PrepareKeepsThePositionWhenTheLengthIsUnchanged)
{
    PolyShifter p = octaveDown (48000.0);
    for (int n = 0; n < 123; ++n)
        p.process (0.5f);
    const float* storage = p.buffer.data();
    // Re-preparing at an unchanged length must clear, not restart: position stays 123 and every
    // sample becomes zero in the same storage.
    p.prepare (48000.0, 100.0);
    EXPECT_EQ (p.position, 123);
    EXPECT_EQ (p.buffer.data(), storage);
    for (float v : p.buffer)
        ASSERT_EQ (v, 0.0f);
    // The length drops from 4800 to 4410 here, so the position restarts at 0.
    p.prepare (44100.0, 100.0);
    EXPECT_EQ (p.position, 0);
    EXPECT_EQ (p.buffer.data(), storage); // shorter: same storage
}
