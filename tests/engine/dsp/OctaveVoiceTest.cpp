/*
 * Tests OctaveVoice's prepared constants, per-circuit settings, divider, mixing paths, envelope
 * sweeps, non-finite recovery, circuit switching and the block and pair paths. The helpers build a
 * voice the way every test needs it: configure calls prepare, setCircuit and setTracking first,
 * then pins each level smoother and the tracking cutoff to its target, so runs start settled
 * instead of gliding. The fixture owns one voice, which many tests reconfigure per case, so each
 * case starts from configure rather than from a fresh object. Block and pair tests compare against
 * copies taken before processing, so both sides start from identical state.
 */
#include "engine/dsp/OctaveVoice.h"
#include "engine/dsp/WideVectors.h"
#include "processor/ParameterTable.h"

#include "tests/engine/dsp/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using dsptest::pi;

namespace
{
// A bass-like test tone: fundamental plus a weaker second harmonic.
float tone (double frequency, double sampleRate, long n, double amplitude)
{
    // t is the fundamental's phase in radians at sample n, and the second harmonic reuses 2t; for
    // example 110 Hz at 48000 Hz and n = 100 gives t = 2π·110·100/48000 ≈ 1.44 rad. The peak stays
    // below 1.3 × amplitude.
    const double t = 2.0 * pi * frequency * static_cast<double> (n) / sampleRate;
    return static_cast<float> (amplitude * (std::sin (t) + 0.3 * std::sin (2.0 * t)));
}

// Setting state as well as target puts the smoother at rest on its value, so a level is in force
// from the first sample instead of rising from whatever state preparation left.
void setLevel (OnePoleSmoother& s, float value)
{
    s.target = value;
    s.state = value;
}

// A voice as the engine leaves it after preparation and a refresh, with the
// smoothers already at their targets.
struct VoiceSetup
{
    // The defaults are a 48 kHz rate, the default circuit and nonzero dry and sub-octave levels.
    // With tracking 0 the multiplier is 1 (checked below), so the tracking cutoff equals the 110
    // Hz pitch.
    double sampleRate = 48000.0;
    int circuit = OctaveVoice::circuitDefault;
    float dry = 0.7f, oct1 = 0.6f, oct2 = 0.5f;
    float tracking = 0.0f;
    float pitch = 110.0f;
};

void configure (OctaveVoice& v, const VoiceSetup& s)
{
    v.prepare (s.sampleRate);
    v.setCircuit (s.circuit);
    v.setTracking (s.tracking);
    setLevel (v.dryLevel, s.dry);
    setLevel (v.oct1Level, s.oct1);
    setLevel (v.oct2Level, s.oct2);
    // Read after setTracking so the multiplier matches s.tracking: with tracking 1 the multiplier
    // is 17, so a 110 Hz pitch gives 1870 Hz.
    setLevel (v.trackingCutoff, v.trackingMultiplier * s.pitch);
    // A drive gain of 1 is the baseline; the tests that need heavy drive overwrite it after
    // configure.
    v.driveGain = 1.0;
}

class VoiceTest : public testing::Test
{
protected:
    OctaveVoice voice;
};
} // namespace

// The prepared network constants at 44.1 kHz are checked against fixed figures. The tolerances are
// tight (0.005 Hz, 1 Hz for the highest divider corner), so changing a component value in prepare
// shows up here.
TEST_F (VoiceTest, NetworkBaseFrequenciesAndTrackingQ)
{
    voice.prepare (44100.0);
    EXPECT_NEAR (voice.inputBase, 723.43, 0.005);
    EXPECT_NEAR (voice.dividerBase[0], 14614.5, 1.0);
    EXPECT_NEAR (voice.dividerBase[1], 482.29, 0.005);
    EXPECT_NEAR (voice.dividerBase[2], 159.15, 0.005);
    EXPECT_NEAR (voice.trackingBase, 693.24, 0.005);
    EXPECT_NEAR (voice.oct1Base, 328.83, 0.005);
    EXPECT_NEAR (voice.oct1ResonatorBase, 324.50, 0.005);
    EXPECT_NEAR (voice.oct2Base, 153.92, 0.005);
    EXPECT_NEAR (voice.oct2ResonatorBase, 152.51, 0.005);
    EXPECT_NEAR (voice.trackingQ, 1.581, 0.0005);
}

// All cases run on one prepared voice with repeated setCircuit calls, so each case also proves
// that a new circuit sets both Qs. A stale Q from the previous circuit would fail it: only circuit
// 3 raises the first Q (3.58) and only circuit 4 raises the second (6.58).
TEST_F (VoiceTest, ResonatorQDependsOnTheCircuit)
{
    voice.prepare (48000.0);
    const struct
    {
        int circuit;
        double q1, q2;
    } cases[] = { { 0, 1.5811, 1.5811 }, { 3, 3.58, 1.5811 }, { 4, 1.5811, 6.58 }, { 6, 1.5811, 1.5811 } };
    for (const auto& c : cases)
    {
        voice.setCircuit (c.circuit);
        EXPECT_NEAR (voice.oct1Resonator.q, c.q1, 1e-4) << c.circuit;
        EXPECT_NEAR (voice.oct2Resonator.q, c.q2, 1e-4) << c.circuit;
    }
}

// The tracking cutoff is clamped when the sample is processed, so one processSample is needed
// before reading it, and EXPECT_EQ demands the exact double. A target of 0 gives the 1 Hz floor;
// 30000 and 25000 give 19000; at 32 kHz the limit is the float 0.43 widened to double times the
// rate, about 13760.00002; 440 passes unchanged.
TEST_F (VoiceTest, TrackingCutoffIsOneHertzBeforeThePitchAndLimitedAbove)
{
    const struct
    {
        double sampleRate;
        float target;
        double expected;
    } cases[] = {
        { 48000.0, 0.0f, 1.0 },
        { 48000.0, 30000.0f, 19000.0 },
        { 96000.0, 25000.0f, 19000.0 },
        { 32000.0, 19000.0f, 0.43000000715255737 * 32000.0 },
        { 48000.0, 440.0f, 440.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.target << " Hz at " << c.sampleRate);
        voice.prepare (c.sampleRate);
        setLevel (voice.trackingCutoff, c.target);
        voice.processSample (0.1f);
        EXPECT_EQ (voice.trackingFilter.cutoff, c.expected);
    }
}

// Tracking 1 sets the multiplier to 17, but the input low-pass corner moves only elevenfold: its
// −3 dB point lands at 11 × 723.43 ≈ 7957.7 Hz. The filter is copied first so measuring it leaves
// the voice's own state untouched.
TEST_F (VoiceTest, TrackingControlOpensTheInputFilterElevenfold)
{
    voice.prepare (48000.0);
    voice.setTracking (1.0f);
    EXPECT_EQ (voice.trackingMultiplier, 17.0f);
    OnePoleFilter input = voice.inputFilter;
    const double f = 11.0 * 723.43;
    const double gain = dsptest::steadyStatePeak ([&] (float x) { return input.processLowPass (x); }, f, 48000.0, 0.2, 0.1);
    EXPECT_NEAR (gain, std::sqrt (0.5), 0.005);

    // Returning the tracking to 0 restores multiplier 1 and the 723.43 Hz corner, so the control
    // works both ways.
    voice.setTracking (0.0f);
    EXPECT_EQ (voice.trackingMultiplier, 1.0f);
    input = voice.inputFilter;
    EXPECT_NEAR (dsptest::steadyStatePeak ([&] (float x) { return input.processLowPass (x); }, 723.43, 48000.0),
                 std::sqrt (0.5), 0.005);
}

// The divider: s1 toggles once per input period, s2 once per s1 period.
TEST_F (VoiceTest, DividerHalvesAndQuartersASteadyTone)
{
    // The cases mix rates, a low 82.41 Hz note and nonzero tracking, so the divider is checked
    // with the input filter opened as well as closed.
    const struct
    {
        double sampleRate;
        double frequency;
        float tracking;
    } cases[] = { { 44100.0, 110.0, 0.0f }, { 48000.0, 220.0, 0.2f }, { 96000.0, 82.41, 0.0f }, { 48000.0, 55.0, 0.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz at " << c.sampleRate);
        VoiceSetup s;
        s.sampleRate = c.sampleRate;
        s.tracking = c.tracking;
        s.pitch = static_cast<float> (c.frequency);
        configure (voice, s);
        // Half a second is skipped so filter start-up and the flip-flops' first toggles do not
        // count.
        const long settle = static_cast<long> (c.sampleRate / 2);
        const long seconds = 2;
        long toggles1 = 0, toggles2 = 0;
        for (long n = 0; n < settle + seconds * static_cast<long> (c.sampleRate); ++n)
        {
            // The flip-flop states are saved before each sample, and a toggle is counted whenever
            // processing changes them.
            const bool d1 = voice.divider1, d2 = voice.divider2;
            voice.processSample (tone (c.frequency, c.sampleRate, n, 0.5));
            if (n >= settle)
            {
                toggles1 += voice.divider1 != d1;
                toggles2 += voice.divider2 != d2;
            }
        }
        // Two toggles per period of a square wave.
        const double s1Frequency = static_cast<double> (toggles1) / 2.0 / seconds;
        // At 110 Hz, s1 runs at 55 Hz and gives 220 toggles in 2 s, and 220 / 2 / 2 = 55. One
        // stray toggle moves the estimate by 0.25 Hz, so the 0.5 Hz tolerance admits at most two.
        const double s2Frequency = static_cast<double> (toggles2) / 2.0 / seconds;
        EXPECT_NEAR (s1Frequency, c.frequency / 2.0, 0.5);
        EXPECT_NEAR (s2Frequency, c.frequency / 4.0, 0.5);
    }
}

// A 1e-7 tone never crosses the threshold, so both flip-flops stay false. In RawSynth the output
// equals −x exactly, so the first sub-octave reaches the output as the held sign times the input
// with no filtering or gain change.
TEST_F (VoiceTest, FlipFlopsHoldWhileTheFilteredInputStaysBelowThreshold)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitRawSynth;
    s.dry = 0.0f;
    s.oct1 = 1.0f;
    s.oct2 = 0.0f;
    configure (voice, s);
    for (long n = 0; n < 48000; ++n)
    {
        const float x = tone (110.0, 48000.0, n, 1e-7);
        const float y = voice.processSample (x);
        ASSERT_FALSE (voice.divider1);
        ASSERT_FALSE (voice.divider2);
        ASSERT_EQ (y, -x); // s1 stays at -1: the "sub-octave" is just -x
    }
}

// Below the threshold s1 = s2 = -1, so the sub-octave paths are low-passed
// copies of -x; the second one is inverted again before its resonator.
TEST_F (VoiceTest, HeldFlipFlopsGiveFilteredCopiesOfTheInputWithTheirSigns)
{
    // The expected DC gains carry the path signs: −1 for the first sub-octave and +1 for the
    // second, since the second is inverted again.
    const struct
    {
        int circuit;
        float oct1, oct2;
        double dcGain;
    } cases[] = {
        { OctaveVoice::circuitDefault, 1.0f, 0.0f, -1.0 },
        { OctaveVoice::circuitDefault, 0.0f, 1.0f, 1.0 },
        { OctaveVoice::circuitSynth, 1.0f, 0.0f, -1.0 },
        { OctaveVoice::circuitSynth, 0.0f, 1.0f, 1.0 },
        { OctaveVoice::circuitEnvSynth, 1.0f, 0.0f, -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << subkarn::circuitName (c.circuit) << " oct1 "
                                         << c.oct1 << " oct2 " << c.oct2);
        VoiceSetup s;
        s.circuit = c.circuit;
        s.dry = 0.0f;
        s.oct1 = c.oct1;
        s.oct2 = c.oct2;
        configure (voice, s);
        // A constant input of 5e-7 stays below the threshold. Two seconds at 48 kHz let the
        // low-pass paths settle, so the ratio y/x is their DC gain to within 1e-3.
        const float x = 5e-7f;
        float y = 0.0f;
        for (int n = 0; n < 96000; ++n)
            y = voice.processSample (x);
        EXPECT_FALSE (voice.divider1);
        EXPECT_FALSE (voice.divider2);
        EXPECT_NEAR (static_cast<double> (y) / static_cast<double> (x), c.dcGain, 1e-3);
    }
}

// With OCT1 and OCT2 at 0 the sub-octaves drop out of the mix.
TEST_F (VoiceTest, WithoutSubOctaveLevelsTheMixingCircuitsOutputTheDrySignal)
{
    // Exact equality with 0.7f × x means that in these circuits the dry path is a plain multiply
    // and the zero-level sub-octave paths add exactly nothing, not merely something small.
    for (int circuit : { 0, 1, 2, 3, 6 })
    {
        SCOPED_TRACE (subkarn::circuitName (circuit));
        VoiceSetup s;
        s.circuit = circuit;
        s.dry = 0.7f;
        s.oct1 = 0.0f;
        s.oct2 = 0.0f;
        configure (voice, s);
        for (long n = 0; n < 20000; ++n)
        {
            const float x = tone (110.0, 48000.0, n, 0.5);
            ASSERT_EQ (voice.processSample (x), 0.7f * x) << n;
        }
    }
}

// With OCT2 at 0 the sweep depth is 0, so the second resonator stays at its 324.50 Hz base with Q
// 6.58. Dry 0.5 then gives a peak of 0.5 × 6.58 ≈ 3.29 and a DC output of 0.5 × 0.25.
TEST_F (VoiceTest, OctaFilterWithoutSubOctaveLevelsIsTheFixedSecondResonator)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitOctaFilter;
    s.dry = 0.5f;
    s.oct1 = 0.0f;
    s.oct2 = 0.0f;
    configure (voice, s);
    // Resonant peak of 6.58 at 324.50 Hz, no envelope sweep.
    const double peak = dsptest::steadyStatePeak ([&] (float x) { return voice.processSample (x); }, 324.50, 48000.0);
    EXPECT_NEAR (peak, 0.5 * 6.58, 0.5 * 6.58 * 0.01);
    EXPECT_NEAR (voice.oct2Resonator.cutoff, 324.50, 0.005);
    EXPECT_NEAR (voice.oct2Resonator.q, 6.58, 1e-9);
    // Unity gain at DC.
    float y = 0.0f;
    for (int n = 0; n < 48000; ++n)
        y = voice.processSample (0.25f);
    EXPECT_NEAR (y, 0.5f * 0.25f, 1e-5f);
}

// Both voices get drive gain 1 from configure. The exact match shows that the dry level acts
// before the nonlinear stage (dry 0.5 on x equals dry 1 on 0.5x) and that the OCT2 level smoother
// does not enter this circuit's mix. differsFromDry proves the drive stage changes the signal at
// all.
TEST_F (VoiceTest, DriveWithoutFirstSubOctaveDependsOnlyOnTheDrySignal)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitDrive;
    s.oct1 = 0.0f;
    s.oct2 = 0.0f;
    s.dry = 1.0f;
    OctaveVoice reference;
    configure (reference, s);
    s.dry = 0.5f;
    s.oct2 = 1.0f; // the OCT2 knob sets the drive gain, not a mix level
    configure (voice, s);

    bool differsFromDry = false;
    for (long n = 0; n < 20000; ++n)
    {
        const float x = tone (110.0, 48000.0, n, 0.5);
        const float y = voice.processSample (x);
        ASSERT_EQ (y, reference.processSample (0.5f * x)) << n;
        differsFromDry = differsFromDry || std::fabs (y - 0.5f * x) > 1e-3f;
    }
    EXPECT_TRUE (differsFromDry);
}

TEST_F (VoiceTest, HighDriveGainIsClippedByTheDiodeCurve)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitDrive;
    s.dry = 1.0f;
    s.oct1 = 0.0f;
    configure (voice, s);
    // Subtracting 0.63x leaves the driven part. Only samples after the first half second are
    // measured, so the DC block has settled, and the bounds are 0.172 and 0.344.
    voice.driveGain = 2326.6; // OCT2 at 1
    double maxDriven = 0.0;
    for (long n = 0; n < 48000; ++n)
    {
        const float x = tone (110.0, 48000.0, n, 0.5);
        const float y = voice.processSample (x);
        if (n > 24000)
            maxDriven = std::max (maxDriven, std::fabs (static_cast<double> (y) - 0.63 * static_cast<double> (x)));
    }
    // Unclipped, the driven part would be around 0.43 x 80; the diode curve
    // holds it near 0.43 x 0.5 (plus the shift of the 5 Hz DC block).
    EXPECT_GT (maxDriven, 0.43 * 0.4);
    EXPECT_LT (maxDriven, 0.43 * 0.8);
}

// Env Synth sweeps the first resonator and OctaFilter the second, both starting from
// oct1ResonatorBase. The quiet and loud runs follow on the same voice, and n restarts at 0 each
// time, so the loud run starts from the quiet run's envelope. Only the second half of each run is
// measured.
TEST_F (VoiceTest, EnvelopeDrivenCutoffsFollowTheInputLevel)
{
    for (int circuit : { OctaveVoice::circuitEnvSynth, OctaveVoice::circuitOctaFilter })
    {
        SCOPED_TRACE (subkarn::circuitName (circuit));
        VoiceSetup s;
        s.circuit = circuit;
        s.oct2 = 1.0f;
        configure (voice, s);
        const StateVariableFilter& swept = circuit == OctaveVoice::circuitEnvSynth ? voice.oct1Resonator : voice.oct2Resonator;
        const double base = voice.oct1ResonatorBase;

        auto maxCutoffFor = [&] (double amplitude) {
            double maxCutoff = 0.0;
            for (long n = 0; n < 24000; ++n)
            {
                voice.processSample (dsptest::sine (110.0, 48000.0, n, amplitude));
                if (n > 12000)
                    maxCutoff = std::max (maxCutoff, swept.cutoff);
            }
            return maxCutoff;
        };
        const double quiet = maxCutoffFor (0.05);
        const double loud = maxCutoffFor (0.4);
        EXPECT_GT (quiet, base + 100.0);
        EXPECT_GT (loud, quiet + 1000.0);
        if (circuit == OctaveVoice::circuitOctaFilter)
        {
            // Peak follower with a 6 ms attack: well up towards the peak.
            EXPECT_GT (loud, base + 8000.0 * 0.4 * 0.6);
            EXPECT_LT (loud, base + 8000.0 * 0.4);
        }
        else
        {
            EXPECT_LT (loud, base + 16000.0 * 0.4); // x^2 follower: below the peak
        }

        // Two seconds of silence must bring the swept cutoff back within 0.01 Hz of its base, so
        // the envelope decays fully rather than holding.
        for (int n = 0; n < 2 * 48000; ++n)
            voice.processSample (0.0f);
        EXPECT_NEAR (swept.cutoff, base, 0.01);
    }
}

// A NaN written straight into the envelope must clear without recoverFromNonFinite: within 1000
// samples the outputs, the envelope and the whole state are finite again.
TEST_F (VoiceTest, NotANumberEnvelopeRecovers)
{
    for (int circuit : { OctaveVoice::circuitEnvSynth, OctaveVoice::circuitOctaFilter })
    {
        SCOPED_TRACE (subkarn::circuitName (circuit));
        VoiceSetup s;
        s.circuit = circuit;
        s.oct2 = 1.0f;
        configure (voice, s);
        for (long n = 0; n < 1000; ++n)
            voice.processSample (tone (110.0, 48000.0, n, 0.5));
        voice.envelope = std::numeric_limits<float>::quiet_NaN();
        for (long n = 0; n < 1000; ++n)
            ASSERT_TRUE (std::isfinite (voice.processSample (tone (110.0, 48000.0, n, 0.5))));
        EXPECT_TRUE (std::isfinite (voice.envelope));
        EXPECT_TRUE (voice.stateIsFinite());
    }
}

// Every circuit is poisoned with NaN and with infinity.
TEST_F (VoiceTest, RecoveryFromNonFiniteInputRestoresFiniteOutputInEveryCircuit)
{
    const float poison[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (int circuit = 0; circuit < OctaveVoice::numCircuits; ++circuit)
        for (float bad : poison)
        {
            SCOPED_TRACE (testing::Message() << subkarn::circuitName (circuit) << " "
                                             << bad);
            VoiceSetup s;
            s.circuit = circuit;
            configure (voice, s);
            for (long n = 0; n < 1000; ++n)
                voice.processSample (tone (110.0, 48000.0, n, 0.5));
            const float y = voice.processSample (bad);
            for (long n = 0; n < 10; ++n)
                voice.processSample (tone (110.0, 48000.0, n, 0.5));
            // The check requires that the output or the state is non-finite after the bad sample,
            // so recovery has something to undo.
            EXPECT_FALSE (std::isfinite (y) && voice.stateIsFinite());

            voice.recoverFromNonFinite();
            EXPECT_TRUE (voice.stateIsFinite());
            // Recovery keeps the dry level's smoother at its configured 0.7 rather than restarting
            // it.
            EXPECT_EQ (voice.dryLevel.state, s.dry); // levels do not fade in again
            for (long n = 0; n < 48000; ++n)
                ASSERT_TRUE (std::isfinite (voice.processSample (tone (110.0, 48000.0, n, 0.5)))) << n;
        }
}

TEST_F (VoiceTest, SwitchingToPolyClearsItsBuffersOtherSwitchesKeepFilterState)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitPoly;
    configure (voice, s);
    long n = 0;
    for (; n < 6000; ++n)
        voice.processSample (tone (110.0, 48000.0, n, 0.5));

    const auto nonZero = [] (const std::vector<float>& b) {
        return std::any_of (b.begin(), b.end(), [] (float v) { return v != 0.0f; });
    };
    ASSERT_TRUE (nonZero (voice.poly1.buffer));
    ASSERT_TRUE (nonZero (voice.poly2.buffer));

    for (int next : { 0, 1, 2, 3, 4, 5, 0 })
    {
        SCOPED_TRACE (next);
        for (long end = n + 3000; n < end; ++n)
            voice.processSample (tone (110.0, 48000.0, n, 0.5));
        // The copy snapshots the whole voice, including the poly buffers, so each field can be
        // compared after the switch.
        const OctaveVoice before = voice;
        // The sequence leaves Poly and returns to circuit 0. Exact equality of the filter,
        // resonator, DC-block and flip-flop states shows that switching between these circuits
        // resets none of them.
        voice.setCircuit (next);
        EXPECT_EQ (voice.circuit, next);
        EXPECT_EQ (voice.oct1Filter.state, before.oct1Filter.state);
        EXPECT_EQ (voice.oct2Filter.state, before.oct2Filter.state);
        EXPECT_EQ (voice.inputFilter.state, before.inputFilter.state);
        EXPECT_EQ (voice.dividerFilters[2].state, before.dividerFilters[2].state);
        EXPECT_EQ (voice.oct1Resonator.ic1eq, before.oct1Resonator.ic1eq);
        EXPECT_EQ (voice.oct2Resonator.ic2eq, before.oct2Resonator.ic2eq);
        EXPECT_EQ (voice.trackingFilter.ic1eq, before.trackingFilter.ic1eq);
        EXPECT_EQ (voice.driveDcBlock.state, before.driveDcBlock.state);
        EXPECT_EQ (voice.divider1, before.divider1);
        EXPECT_EQ (voice.divider2, before.divider2);
        EXPECT_EQ (voice.poly1.buffer, before.poly1.buffer); // untouched while not in Poly
    }

    const OctaveVoice before = voice;
    // Re-entering Poly zeroes both buffers and their positions but still leaves the shared filter
    // states as they were.
    voice.setCircuit (OctaveVoice::circuitPoly);
    EXPECT_FALSE (nonZero (voice.poly1.buffer));
    EXPECT_FALSE (nonZero (voice.poly2.buffer));
    EXPECT_EQ (voice.poly1.position, 0);
    EXPECT_EQ (voice.poly2.position, 0);
    EXPECT_EQ (voice.oct2Filter.state, before.oct2Filter.state);
    EXPECT_EQ (voice.oct1Resonator.ic1eq, before.oct1Resonator.ic1eq);
}

TEST_F (VoiceTest, PolyCircuitShiftsAChordDown)
{
    VoiceSetup s;
    s.circuit = OctaveVoice::circuitPoly;
    s.dry = 0.0f;
    s.oct1 = 1.0f;
    s.oct2 = 0.0f;
    configure (voice, s);
    // Two notes at once; the divider could not follow this, the shifter does:
    // within a segment the output is the input at half speed.
    const int N = voice.poly1.length;
    std::vector<float> in, out;
    for (long n = 0; n < 2 * N; ++n)
    {
        in.push_back (dsptest::sine (440.0, 48000.0, n, 0.3) + dsptest::sine (554.37, 48000.0, n, 0.3));
        out.push_back (voice.processSample (in.back()));
    }
    for (int c = voice.poly1.fadeLength; c < N; c += 2)
        ASSERT_EQ (out[static_cast<std::size_t> (N + c)], 2.0f * in[static_cast<std::size_t> (N + c / 2)]) << c;
}

// The block path works out a run's controls ahead (the tangents two or four
// at a time) and then filters; sample for sample it must give what the
// plain sample loop gives: with the pitch moving, with the levels gliding,
// and with Env Synth's depth starting at 0, where the swept one-pole keeps
// the gain it was given when the circuit was set.
TEST_F (VoiceTest, BlockProcessingIsBitIdenticalToTheSampleLoop)
{
    struct Case
    {
        int circuit;
        float oct2;
    };
    std::vector<Case> cases;
    for (int circuit = 0; circuit < OctaveVoice::numCircuits; ++circuit)
        cases.push_back ({ circuit, 0.5f });
    // OCT2 at 0 is added for the two envelope circuits so the zero-depth case of the swept filters
    // is covered.
    cases.push_back ({ OctaveVoice::circuitEnvSynth, 0.0f });
    cases.push_back ({ OctaveVoice::circuitOctaFilter, 0.0f });

    for (const bool wide : { false, true })
        for (const auto c : cases)
        {
            SCOPED_TRACE (testing::Message() << subkarn::circuitName (c.circuit) << ", OCT2 " << c.oct2 << (wide ? ", AVX" : ", SSE2"));
            // Each case runs once with the narrow and once with the wide vector path selected.
            subkarn::dsp::enableWideVectors (wide);
            VoiceSetup s;
            s.circuit = c.circuit;
            s.oct2 = c.oct2;
            configure (voice, s);
            // A drive gain of 80 pushes the Drive circuit into the diode curve, so its nonlinear
            // path is compared too.
            voice.driveGain = 80.0;
            OctaveVoice blockVoice = voice;

            const float inputGain = 1.5f, outputGain = 0.8f;
            std::vector<float> block;
            long n = 0;
            int count = 0;
            // Odd sizes such as 1, 3, 17 and 300 leave remainders when the controls are worked out
            // two or four at a time, and the long blocks cover many full groups.
            for (int size : { 1, 17, 512, 3, 2048, 64, 300 })
            {
                // The pitch moves between blocks as it would from the
                // tracker; from the fourth block on the levels glide too.
                voice.trackingCutoff.target = blockVoice.trackingCutoff.target = 100.0f + static_cast<float> (size);
                if (++count >= 4)
                {
                    voice.oct2Level.target = blockVoice.oct2Level.target = 0.1f * static_cast<float> (count);
                    voice.dryLevel.target = blockVoice.dryLevel.target = 0.05f * static_cast<float> (count);
                }
                block.clear();
                for (int i = 0; i < size; ++i)
                    block.push_back (tone (98.0, 48000.0, n + i, 0.4));
                std::vector<float> expected = block;
                for (float& x : expected)
                    x = voice.processSample (x * inputGain) * outputGain;
                blockVoice.processBlock (block.data(), size, inputGain, outputGain);
                // memcmp compares the bits, so it is stricter than ==: it also catches −0 against
                // +0.
                ASSERT_EQ (std::memcmp (block.data(), expected.data(), block.size() * sizeof (float)), 0) << size;
                n += size;
            }
        }
    // The wide path is switched back on so tests that follow run with it enabled.
    subkarn::dsp::enableWideVectors (true);
}

namespace
{
void checkPairsAgainstVoicesAlone()
{
    struct Case
    {
        int first, second;
        bool lockstep;
    };
    std::vector<Case> cases;
    for (int circuit = 0; circuit < OctaveVoice::numCircuits; ++circuit)
        for (const bool lockstep : { true, false })
            cases.push_back ({ circuit, circuit, lockstep });
    // One pair mixes circuits 1 and 3, so the two voices take different branches inside the shared
    // processing.
    cases.push_back ({ 1, 3, true });

    for (const auto c : cases)
    {
        SCOPED_TRACE (testing::Message() << "circuits " << c.first << " and " << c.second << (c.lockstep ? ", lockstep" : ""));
        OctaveVoice left, right;
        VoiceSetup s;
        s.circuit = c.first;
        configure (left, s);
        s.circuit = c.second;
        // Outside lockstep the right voice gets its own pitch, and only the left voice's tracking
        // target and first level move between blocks.
        if (! c.lockstep)
            s.pitch = 165.0f;
        configure (right, s);
        OctaveVoice leftAlone = left, rightAlone = right;

        long n = 0;
        for (int size : { 1, 300, 64, 1024, 700 })
        {
            // The pitch moves between blocks as the tracker moves it, for
            // both voices in lockstep; otherwise for one of them only, and
            // the levels too.
            const float target = 90.0f + static_cast<float> (size);
            left.trackingCutoff.target = leftAlone.trackingCutoff.target = target;
            if (c.lockstep)
                right.trackingCutoff.target = rightAlone.trackingCutoff.target = target;
            else
                left.oct1Level.target = leftAlone.oct1Level.target = 0.01f * static_cast<float> (size % 100);
            std::vector<float> a, b;
            for (int i = 0; i < size; ++i)
            {
                a.push_back (tone (110.0, 48000.0, n + i, 0.4));
                b.push_back (tone (165.0, 48000.0, n + i, 0.3));
            }
            std::vector<float> aAlone = a, bAlone = b;
            // processPair writes both channels in place; each voice alone, run through
            // processBlock with the same gains, must give the same bits.
            OctaveVoice::processPair (left, right, a.data(), b.data(), size, 1.2f, 0.9f);
            leftAlone.processBlock (aAlone.data(), size, 1.2f, 0.9f);
            rightAlone.processBlock (bAlone.data(), size, 1.2f, 0.9f);
            ASSERT_EQ (std::memcmp (a.data(), aAlone.data(), a.size() * sizeof (float)), 0) << size;
            ASSERT_EQ (std::memcmp (b.data(), bAlone.data(), b.size() * sizeof (float)), 0) << size;
            n += size;
        }
    }
}
} // namespace

// The engine runs both channels' voices side by side (in SSE2 registers, or
// AVX ones where the machine has them); each must come out exactly as if it
// ran alone: with the same levels and tracking (as the engine drives them,
// when the two share that work), with their own, and with different
// circuits.
TEST_F (VoiceTest, PairProcessingIsBitIdenticalToEachVoiceAlone)
{
    for (const bool wide : { false, true })
    {
        SCOPED_TRACE (wide ? "AVX" : "SSE2");
        subkarn::dsp::enableWideVectors (wide);
        checkPairsAgainstVoicesAlone();
    }
    // The wide path is restored after both settings have been tried.
    subkarn::dsp::enableWideVectors (true);
}
