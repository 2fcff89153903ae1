#include "engine/dsp/DiodeClipperTable.h"
#include "engine/dsp/OnePoleFilter.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/PrewarpTangent.h"
#include "engine/dsp/ShaperTable.h"
#include "engine/dsp/StateVariableFilter.h"

#include "tests/engine/dsp/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dsptest::pi;

namespace
{
OnePoleFilter onePoleAt (double sampleRate, float cutoff)
{
    OnePoleFilter f;
    f.setSampleRate (sampleRate);
    f.setCutoff (cutoff);
    return f;
}

StateVariableFilter lowPassAt (double sampleRate, double cutoff, double q)
{
    StateVariableFilter f;
    f.setSampleRate (sampleRate);
    f.cutoff = cutoff;
    f.q = q;
    f.updateCoefficients();
    return f;
}
} // namespace

// ---------------------------------------------------------- prewarp tangent

// Over every argument a cutoff can give (up to pi x 19000 / 44100), the fast
// tangent stays within a few units in the last place of std::tan; outside it
// falls back to std::tan itself.
TEST (PrewarpTangent, WithinAFewUnitsInTheLastPlaceOfStdTan)
{
    const double top = pi * 19000.0 / 44100.0;
    double worst = 0.0;
    for (int i = 0; i <= 2000000; ++i)
    {
        const double x = top * static_cast<double> (i) / 2000000.0;
        const double exact = std::tan (x);
        const double ulp = std::nextafter (exact, 1e300) - exact;
        worst = std::max (worst, std::fabs (subkarn::dsp::prewarpTangent (x) - exact) / ulp);
    }
    EXPECT_LE (worst, 4.0);

    for (const double x : { 1e-300, pi / 4.0, std::nextafter (pi / 4.0, 2.0), 1.36 })
        EXPECT_NEAR (subkarn::dsp::prewarpTangent (x), std::tan (x), 4.0 * std::fabs (std::tan (x)) * 2.3e-16) << x;
    for (const double x : { -0.5, 1.5, 3.0 })
        EXPECT_EQ (subkarn::dsp::prewarpTangent (x), std::tan (x)) << x;
    EXPECT_TRUE (std::isnan (subkarn::dsp::prewarpTangent (std::numeric_limits<double>::quiet_NaN())));
}

// ---------------------------------------------------------------- one-pole

struct ClampCase
{
    double sampleRate;
    float requested;
    double effective;
};

TEST (OnePoleFilter, CutoffIsClampedToTheLimitOfTheRate)
{
    const float inf = std::numeric_limits<float>::infinity();
    const ClampCase cases[] = {
        { 44100.0, 19000.0f, 19000.0 },
        { 44100.0, 25000.0f, 19000.0 },
        { 96000.0, 40000.0f, 19000.0 },
        { 44100.0, inf, 19000.0 },
        { 32000.0, 20000.0f, 13760.0 },
        { 32000.0, 13761.0f, 13760.0 },
        { 32000.0, 13000.0f, 13000.0 },
        { 44100.0, 0.0f, 1e-6 },
        { 44100.0, -50.0f, 1e-6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, asked " << c.requested);
        const OnePoleFilter f = onePoleAt (c.sampleRate, c.requested);
        const float expectedG = static_cast<float> (std::tan (pi * c.effective / c.sampleRate));
        EXPECT_NEAR (f.g, expectedG, std::fabs (expectedG) * 2e-7f + 1e-15f);
        EXPECT_FLOAT_EQ (f.G, 1.0f / (1.0f + expectedG));
    }
}

TEST (OnePoleFilter, IsThreeDecibelsDownAtItsCutoff)
{
    const struct
    {
        double sampleRate;
        float cutoff;
    } cases[] = { { 44100.0, 1000.0f }, { 48000.0, 5000.0f }, { 96000.0, 12000.0f }, { 32000.0, 150.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz at " << c.sampleRate);
        OnePoleFilter lp = onePoleAt (c.sampleRate, c.cutoff);
        OnePoleFilter hp = lp;
        const double lowGain = dsptest::steadyStatePeak ([&] (float x) { return lp.processLowPass (x); }, c.cutoff, c.sampleRate);
        const double highGain = dsptest::steadyStatePeak ([&] (float x) { return hp.processHighPass (x); }, c.cutoff, c.sampleRate);
        EXPECT_NEAR (lowGain, std::sqrt (0.5), 0.005);
        EXPECT_NEAR (highGain, std::sqrt (0.5), 0.005);
    }
}

// ----------------------------------------------------- state-variable filter

TEST (StateVariableFilter, CutoffLimitIsTheWidenedSinglePrecisionFactor)
{
    StateVariableFilter f;
    f.setSampleRate (32000.0);
    EXPECT_DOUBLE_EQ (f.cutoffLimit, static_cast<double> (0.43f) * 32000.0);
    EXPECT_NEAR (f.cutoffLimit, 13760.0, 0.001);
}

TEST (StateVariableFilter, LowPassSettlesToAConstantInputForAnyQ)
{
    for (const double q : { 0.5, 0.7071, 1.581, 3.58, 6.58, 20.0 })
    {
        SCOPED_TRACE (testing::Message() << "q " << q);
        StateVariableFilter f = lowPassAt (48000.0, 300.0, q);
        float y = 0.0f;
        for (int n = 0; n < 96000; ++n)
            y = f.process (0.8f);
        EXPECT_NEAR (y, 0.8f, 1e-6f);
        EXPECT_NEAR (f.bandOut, 0.0, 1e-9);
    }
}

TEST (StateVariableFilter, GainAtTheCutoffEqualsQ)
{
    for (const double q : { 0.7071, 1.581, 3.58, 6.58 })
    {
        SCOPED_TRACE (testing::Message() << "q " << q);
        StateVariableFilter f = lowPassAt (48000.0, 324.5, q);
        const double gain = dsptest::steadyStatePeak ([&] (float x) { return f.process (x); }, 324.5, 48000.0);
        EXPECT_NEAR (gain / q, 1.0, 0.01);
    }
}

TEST (StateVariableFilter, DenormalGuardFlushesTinyValuesToZero)
{
    StateVariableFilter f = lowPassAt (48000.0, 1000.0, 0.7071);
    f.ic1eq = 5e-18;
    f.ic2eq = -5e-18;
    EXPECT_EQ (f.process (0.0f), 0.0f);
    EXPECT_EQ (f.ic1eq, 0.0);
    EXPECT_EQ (f.ic2eq, 0.0);

    // A decaying tail never passes through subnormals: every state is a
    // whole multiple of 2^-56 and the tail ends within a few of those steps.
    f.process (1.0f);
    const double quantum = std::ldexp (1.0, -56);
    for (int n = 0; n < 48000; ++n)
    {
        f.process (0.0f);
        for (double v : { f.ic1eq, f.ic2eq, f.lowOut, f.bandOut })
        {
            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL) << n;
            ASSERT_EQ (std::fmod (v, quantum), 0.0) << n;
        }
    }
    EXPECT_LE (std::fabs (f.ic1eq), 8 * quantum);
    EXPECT_LE (std::fabs (f.ic2eq), 8 * quantum);
}

// ------------------------------------------------------------------ smoother

TEST (OnePoleSmoother, HasAHundredHertzTimeConstantAndSettlesOnItsTarget)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (fs);
        OnePoleSmoother s;
        s.target = 1.0f;
        s.prepare (fs);
        EXPECT_NEAR (s.coef, std::exp (-2.0 * pi * 100.0 / fs), 1e-6);
        EXPECT_EQ (s.state, 0.0f);
        EXPECT_EQ (s.target, 1.0f); // preparation keeps the target

        const int tau = static_cast<int> (std::lround (fs / (2.0 * pi * 100.0)));
        float v = 0.0f;
        for (int n = 0; n < tau; ++n)
            v = s.process();
        EXPECT_NEAR (v, 1.0 - std::exp (-1.0), 0.01);

        // It comes to rest on a fixed point a few dozen ulps short of the
        // target (rounding of state x coef), so a stage fed from it then sees
        // a constant value.
        s.target = 2637.5f;
        for (int n = 0; n < static_cast<int> (fs); ++n)
            s.process();
        const float settled = s.state;
        EXPECT_NEAR (settled, 2637.5f, 2637.5f * 1e-5f);
        for (int n = 0; n < 100; ++n)
            ASSERT_EQ (s.process(), settled);
    }
}

// ------------------------------------------------------------ diode clipper

namespace
{
DiodeClipperTable clipperAt (double sampleRate)
{
    DiodeClipperTable t;
    t.sampleRate = sampleRate;
    t.generate();
    return t;
}

// Steady-state output of the clipper for input u: the h that solves
// u = h + 2 R Is sinh(h / (N V)), found by bisection.
double steadyStateOutput (const DiodeClipperTable& t, double u)
{
    double lo = -2.0, hi = 2.0;
    for (int k = 0; k < 200; ++k)
    {
        const double h = 0.5 * (lo + hi);
        const double f = h + 2.0 * t.resistance * t.saturationCurrent * std::sinh (h / (t.emissionCoefficient * t.thermalVoltage))
                         - u;
        (f > 0.0 ? hi : lo) = h;
    }
    return 0.5 * (lo + hi);
}
} // namespace

TEST (DiodeClipperTable, CurveSolvesTheClipperEquationAndFlattensNearHalfAVolt)
{
    for (const double fs : { 32000.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (fs);
        const DiodeClipperTable t = clipperAt (fs);
        ASSERT_EQ (t.values.size(), 1100u);
        EXPECT_GT (t.blend, 0.0);
        EXPECT_LT (t.blend, 1.0);

        // The slow sweep stays on the steady-state curve (within its lag,
        // which grows with the rate) and rises monotonically apart from the
        // small ringing of the trapezoidal state in the flat parts.
        const double lagTolerance = fs > 48000.0 ? 0.01 : 0.002;
        for (int i = 0; i < 1100; ++i)
        {
            const double u = -5.0 + 10.0 / 1099.0 * i;
            ASSERT_NEAR (t.values[static_cast<std::size_t> (i)], steadyStateOutput (t, u), lagTolerance) << "point " << i;
        }
        EXPECT_NEAR (t.values.back(), 0.54, 0.01);
        EXPECT_NEAR (t.values.front(), -0.54, 0.01);
        // Soft clipper: 10 V of input range maps to about +-0.5 V, and half
        // of the input range moves the output by only a few percent.
        EXPECT_NEAR (t.read (2.5f), t.values.back(), 0.05);
        EXPECT_NEAR (t.read (0.0f), 0.0f, lagTolerance);
        EXPECT_NEAR (t.read (0.2f) - t.read (-0.2f), 0.4f, 0.01f); // unity slope for small signals
    }
}

TEST (DiodeClipperTable, GenerationReusesItsStorage)
{
    DiodeClipperTable t = clipperAt (48000.0);
    const float* storage = t.values.data();
    t.state = 0.0;
    t.sampleRate = 96000.0;
    t.generate();
    EXPECT_EQ (t.values.data(), storage);
    EXPECT_EQ (t.values.size(), 1100u);
}

// ------------------------------------------------------------------ shaper

TEST (ShaperTable, EndPointsAndMiddleOfTheResampledCurve)
{
    const DiodeClipperTable curve = clipperAt (48000.0);
    ShaperTable shaper;
    shaper.build (curve, curve);

    EXPECT_EQ (shaper.values.front(), curve.values.front()); // point 0 is the curve at -5
    EXPECT_EQ (shaper.read (-5.0f), shaper.values.front());
    EXPECT_EQ (shaper.read (-40.0f), shaper.values.front());
    EXPECT_NEAR (shaper.read (5.0f), shaper.values.back(), 1e-6f);
    EXPECT_EQ (shaper.read (40.0f), shaper.read (5.0f));
    EXPECT_EQ (shaper.read (std::numeric_limits<float>::infinity()), shaper.read (5.0f));
    // The last point is one step short of +5, not +5 itself.
    EXPECT_NEAR (shaper.values.back(), curve.read (5.0f - 10.0f / 1100.0f), 1e-6f);
    // Built at a step of 10/1100 but read at 10/1099: reading at u gives the
    // curve at -5 + (u + 5) * 1099 / 1100.
    for (const float u : { -4.0f, -1.0f, -0.3f, 0.0f, 0.25f, 2.0f, 4.5f })
    {
        const float v = -5.0f + (u + 5.0f) * 1099.0f / 1100.0f;
        EXPECT_NEAR (shaper.read (u), curve.read (v), 2e-4f) << u;
    }
}

TEST (ShaperTable, SignBitChoosesTheSideCurve)
{
    DiodeClipperTable negative;
    DiodeClipperTable positive;
    negative.values.assign (1100, -1.0f);
    positive.values.assign (1100, 1.0f);
    ShaperTable shaper;
    shaper.build (negative, positive);
    EXPECT_EQ (shaper.values[0], -1.0f);
    EXPECT_EQ (shaper.values[545], -1.0f); // u about -0.045
    EXPECT_EQ (shaper.values[555], 1.0f); // u about +0.045
    EXPECT_EQ (shaper.values[1099], 1.0f);
}
