/*
 * Implements the reference voice's building blocks and the voice itself. OnePole and StateVariable
 * are trapezoidal filters whose gains come from std::tan or from tangentRatio. Smoother glides
 * parameters, and Shifter crossfades segments of a buffer. Voice::prepare sets rates, fixed
 * cutoffs and RC-derived corners, and must precede setTracking and process. process runs the
 * tracking filter, then a zero-crossing flip-flop pair giving octave and two-octave squares, then
 * the circuit-specific blend.
 */
#include "tests/engine/reference/ReferenceVoice.h"

#include "engine/dsp/DiodeClipperTable.h"

#include <algorithm>
#include <cmath>

namespace subkarn::reference
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Gives an RC corner, so 22 kΩ with 10 nF is about 723.4 Hz; the four-argument form uses the
// geometric mean of two RC products.
double corner (double r, double c) { return 1.0 / (2.0 * pi * r * c); }
double corner (double r1, double c1, double r2, double c2) { return 1.0 / (2.0 * pi * std::sqrt (r1 * c1 * r2 * c2)); }
} // namespace

void tangentRatio (double x, double& numerator, double& denominator) noexcept
{
    // Outside the approximated range, and for NaN, it falls back to std::tan with a denominator of
    // 1.
    if (! (x >= 0.0 && x <= 1.36))
    {
        numerator = std::tan (x);
        denominator = 1.0;
        return;
    }
    // Above pi / 4 it evaluates at pi / 2 − x and swaps numerator and denominator, since tan x = 1
    // / tan (pi / 2 − x).
    const bool reflected = x > 0.78539816339744830962;
    const double r = reflected ? (1.5707963267948965580e+00 - x) + 6.1232339957367658e-17 : x;
    const double z = r * r;
    // tan r ≈ r·p / q, with both polynomials in r²; r = 0 gives 0 / 34459425.
    const double p = (((z - 990.0) * z + 135135.0) * z - 4729725.0) * z + 34459425.0;
    const double q = (((45.0 * z - 13860.0) * z + 945945.0) * z - 16216200.0) * z + 34459425.0;
    numerator = reflected ? q : r * p;
    denominator = reflected ? r * p : q;
}

void OnePole::setCutoff (float hz, bool exact) noexcept
{
    // Caps the cutoff at 0.43 of the rate below 44100 Hz and at 19000 Hz otherwise, with a floor
    // of 1e-6 Hz.
    const float limit = rate < 44100.0 ? 0.43f * static_cast<float> (rate) : 19000.0f;
    float f = std::min (limit, hz);
    if (f < 1e-6f)
        f = 1e-6f;
    // A cutoff that repeats keeps the gain it was last given (which may
    // have come from std::tan).
    if (f == appliedCutoff && rate == appliedRate)
        return;
    if (exact)
    {
        g = static_cast<float> (std::tan (pi * static_cast<double> (f) / rate));
    }
    else
    {
        double n, d;
        tangentRatio (static_cast<double> (f) * (pi / rate), n, d);
        g = static_cast<float> (n / d);
    }
    // Caching 1 / (1 + g) spares lowPass a division.
    G = 1.0f / (1.0f + g);
    appliedCutoff = f;
    appliedRate = rate;
}

float OnePole::lowPass (float x) noexcept
{
    // Computes y = (g·x + s) / (1 + g) and then sets the state to 2y − s; high-passes elsewhere
    // are taken as x − lowPass (x).
    const float y = (g * x + state) * G;
    state = 2.0f * y - state;
    return y;
}

void StateVariable::setExact (double cutoff, double q) noexcept
{
    k = 1.0 / q;
    const double n = std::tan (pi * cutoff / rate);
    // Uses trapezoidal state-variable coefficients with g = n and damping k = 1 / q.
    const double inverse = 1.0 / (1.0 + n * (n + k));
    a1 = inverse;
    a2 = n * inverse;
    a3 = n * (n * inverse);
}

void StateVariable::setFast (double cutoff) noexcept
{
    double n, d;
    tangentRatio (cutoff * (pi / rate), n, d);
    // Gives the same coefficients with g = n / d, multiplied through by d². k comes from the last
    // setExact, so setExact must run first.
    const double inverse = 1.0 / (d * d + n * (n + k * d));
    a1 = (d * d) * inverse;
    a2 = n * (d * inverse);
    a3 = n * (n * inverse);
}

float StateVariable::lowPass (float input) noexcept
{
    const double x = static_cast<double> (input);
    const double d = x - ic2;
    double band = a1 * ic1 + a2 * d;
    double low = ic2 + a2 * ic1 + a3 * d;
    double s1 = 2.0 * band - ic1;
    double s2 = 2.0 * low - ic2;
    // Adding and subtracting the guard rounds each value to the double spacing near 0.1, about
    // 1.4e-17, so tiny values become exactly zero.
    constexpr double guard = 0.10000000149011612;
    band = (band + guard) - guard;
    low = (low + guard) - guard;
    s1 = (s1 + guard) - guard;
    s2 = (s2 + guard) - guard;
    ic1 = s1;
    ic2 = s2;
    return static_cast<float> (low);
}

void Smoother::prepare (double rate) noexcept
{
    // coef = exp (−2π / (0.01·rate)), about 0.9870 at 48000 Hz, so one step toward a target of 1
    // gives about 0.013.
    coef = std::exp (-6.2831855f / (static_cast<float> (rate) * 0.010000001f));
    oneMinusCoef = 1.0f - coef;
    state = 0.0f;
}

float Smoother::next() noexcept
{
    state = state * coef + target * oneMinusCoef;
    return state;
}

void Shifter::prepare (double rate, double milliseconds)
{
    // For 100 ms at 48000 Hz: length 4800, 9600 slots, offset 2 × 2400 = 4800, fade 2400 and step
    // 1 / 2400.
    length = static_cast<int> (milliseconds * rate * 0.001);
    buffer.assign (2 * static_cast<size_t> (length), 0.0f);
    position = 0;
    const int half = static_cast<int> (static_cast<float> (length) * 0.5f);
    offset = 2 * static_cast<int> (static_cast<float> (length) * readRate);
    fade = static_cast<int> (static_cast<float> (length - half) * fadeFraction);
    step = 1.0f / static_cast<float> (fade);
}

float Shifter::process (float x) noexcept
{
    const int c = position;
    const int L = static_cast<int> (buffer.size());
    // k moves 2 × readRate slots per sample, against writes at every second slot.
    const int k = static_cast<int> (static_cast<float> (c) * readRate * 2.0f);
    // Reading before the write means a read landing on slot 2c still sees the previous segment;
    // reads past the buffer give 0.
    const float oldValue = offset + k < L ? buffer[static_cast<size_t> (offset + k)] : 0.0f;
    buffer[static_cast<size_t> (2 * c)] = x;
    // Reading after the write means that at c = 0, where k = 0 = 2c, this returns the current
    // input.
    const float newValue = k < L ? buffer[static_cast<size_t> (k)] : 0.0f;
    float out = newValue;
    if (c < fade)
    {
        // Fades linearly from old to new over the first fade samples of each segment; c = 1200 of
        // 2400 weighs both equally.
        const float w = static_cast<float> (c) * step;
        out = newValue * w + oldValue * (1.0f - w);
    }
    position = c + 1 < length ? c + 1 : 0;
    return out;
}

void Voice::prepare (double sampleRate, int circuitIndex)
{
    rate = sampleRate;
    circuit = circuitIndex;
    for (OnePole* f : { &input, &divider[0], &divider[1], &divider[2], &oct1Filter, &oct2Filter, &preHighPass,
                        &driveLowPass, &driveHighPass, &dcBlock, &toneLowPass })
        f->rate = rate;
    for (StateVariable* f : { &trackingFilter, &oct1Resonator, &oct2Resonator })
        f->rate = rate;
    // Sets per-sample coefficients for a 6 ms attack and a 60 ms release time constant.
    attack = static_cast<float> (std::exp (-1.0 / (6.0 * rate * 0.001)));
    release = static_cast<float> (std::exp (-1.0 / (60.0 * rate * 0.001)));
    for (Smoother* s : { &dry, &oct1, &oct2, &tracking })
        s->prepare (rate);

    DiodeClipperTable positive, negative;
    for (DiodeClipperTable* t : { &positive, &negative })
    {
        t->sampleRate = rate;
        t->generate();
    }
    shaper.build (negative, positive);

    preHighPass.setCutoff (1539.0f);
    driveLowPass.setCutoff (5305.1646f);
    driveHighPass.setCutoff (34.0f);
    dcBlock.setCutoff (5.0f);
    toneLowPass.setCutoff (16000.0f);

    poly1.readRate = 0.5f;
    poly1.fadeFraction = 1.0f;
    poly2.readRate = 0.25f;
    poly2.fadeFraction = 0.5f;
    poly1.prepare (rate, 100.0);
    poly2.prepare (rate, 200.0);

    inputBase = corner (22.0e3, 10.0e-9);
    dividerBase = { corner (33.0e3, 330.0e-12), corner (33.0e3, 10.0e-9), corner (1.0e3, 1.0e-6) };
    const double trackingBase = corner (330.0e3, 220.0e-12, 330.0e3, 2.2e-9);
    // This is √(R1C1R2C2) / (C1 (R1 + R2)), about 1.58 for these parts.
    trackingQ = std::sqrt (330.0e3 * 220.0e-12 * 330.0e3 * 2.2e-9) / (220.0e-12 * 660.0e3);
    oct1Base = corner (22.0e3, 22.0e-9);
    oct1ResonatorBase = corner (330.0e3, 470.0e-12, 330.0e3, 4.7e-9);
    oct2Base = corner (22.0e3, 47.0e-9);
    oct2ResonatorBase = corner (330.0e3, 1.0e-9, 330.0e3, 10.0e-9);
    oct1ResonatorQ = circuit == 3 ? 3.58 : trackingQ;
    oct2ResonatorQ = circuit == 4 ? 6.58 : trackingQ;

    oct1Filter.setCutoff (static_cast<float> (oct1Base));
    oct2Filter.setCutoff (static_cast<float> (oct2Base));
    input.setCutoff (static_cast<float> (inputBase));
    for (size_t i = 0; i < 3; ++i)
        divider[i].setCutoff (static_cast<float> (dividerBase[i]));
    // setExact stores k here, and the later setFast calls reuse it.
    oct1Resonator.setExact (limited (oct1Resonator, oct1ResonatorBase), oct1ResonatorQ);
    oct2Resonator.setExact (limited (oct2Resonator, oct2ResonatorBase), oct2ResonatorQ);
    trackingFilter.setExact (limited (trackingFilter, trackingBase), trackingQ);
}

double Voice::limited (const StateVariable& f, double hz) const noexcept
{
    // Below 44100 Hz the filter's 0.43·rate limit applies, which is 9481.5 Hz at 22050 Hz; values
    // under 1 Hz become 1.
    const double limit = rate < 44100.0 ? f.limit() : 19000.0;
    return hz > limit ? limit : (hz < 1.0 ? 1.0 : hz);
}

void Voice::setTracking (float t) noexcept
{
    // t = 1 gives a multiplier of 17 and eleven times the base cutoff for input and the last two
    // dividers, raising input from about 723.4 Hz to 7957 Hz.
    trackingMultiplier = 16.0f * t + 1.0f;
    const double td = static_cast<double> (t);
    input.setCutoff (static_cast<float> (inputBase + 10.0 * inputBase * td));
    divider[1].setCutoff (static_cast<float> (dividerBase[1] + 10.0 * dividerBase[1] * td));
    divider[2].setCutoff (static_cast<float> (dividerBase[2] + 10.0 * dividerBase[2] * td));
}

float Voice::drive (float s) noexcept
{
    // Takes the high-pass as s minus a 1539 Hz low-pass, then applies gain and band-limiting
    // before the table.
    float h = s - preHighPass.lowPass (s);
    h = static_cast<float> (static_cast<double> (h) * driveGain);
    h = driveLowPass.lowPass (h);
    h = h - driveHighPass.lowPass (h);

    const float lo = static_cast<float> (shaper.rangeLow), hi = static_cast<float> (shaper.rangeHigh);
    const float u = h < lo ? lo : (h < hi ? h : hi);
    // Maps the clamped value onto indices 0 .. size − 1; an index past the table reads 0.
    const float p = (u - lo) * (static_cast<float> (ShaperTable::size - 1) / (hi - lo)) + 0.0f;
    const int i = static_cast<int> (p);
    const float a = i < ShaperTable::size ? shaper.values[static_cast<size_t> (i)] : 0.0f;
    const float b = i + 1 < ShaperTable::size ? shaper.values[static_cast<size_t> (i + 1)] : 0.0f;
    const float f = static_cast<float> (static_cast<double> (p) - i);
    float c = (1.0f - f) * a + f * b;

    c = c - dcBlock.lowPass (c);
    c = toneLowPass.lowPass (c);
    return static_cast<float> (static_cast<double> (c * 0.43f) + 0.62999999523162842 * static_cast<double> (s));
}

float Voice::process (float x) noexcept
{
    // The tracking cutoff follows its smoother each sample through the fast tangent.
    trackingFilter.setFast (limited (trackingFilter, static_cast<double> (tracking.next())));

    float u = input.lowPass (x);
    u = trackingFilter.lowPass (u);
    for (OnePole& f : divider)
        u = f.lowPass (u);

    // Each rising crossing above 1e-6 toggles divider1, making s1 a square at half the input
    // frequency; divider2 toggles on divider1's rising edges and halves it again.
    const bool isAbove = u > 1e-6f;
    if (isAbove && ! above)
        divider1 = ! divider1;
    above = isAbove;
    const float s1 = divider1 ? 1.0f : -1.0f;

    // Every smoother advances once per sample whatever the circuit.
    const float D = dry.next(), O1 = oct1.next(), O2 = oct2.next();

    float o1 = 0.0f;
    if (circuit == 3)
    {
        if (std::isnan (envelope))
            envelope = 0.0f;
        const float q = x * x;
        // Follows the envelope of x², using attack while it rises and release while it falls.
        envelope = q > envelope ? envelope * attack + q * (1.0f - attack) : envelope * release + q * (1.0f - release);
        if (std::isnan (envelope))
            envelope = 0.0f;
        // An amplitude of 0.5 with O2 = 1 lifts both oct1 cutoffs by 8000 Hz.
        const double d = static_cast<double> (std::sqrt (envelope)) * 16000.0 * static_cast<double> (O2);
        oct1Filter.setCutoff (static_cast<float> (oct1Base + d), false);
        oct1Resonator.setFast (limited (oct1Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase))));
    }
    // Circuits 0, 3, 4 and 5 filter and resonate the square-times-input, 1 only filters it, and 6
    // doubles the shifter output.
    if (circuit == 0 || circuit == 3 || circuit == 4 || circuit == 5)
        o1 = oct1Resonator.lowPass (oct1Filter.lowPass (s1 * x));
    else if (circuit == 1)
        o1 = oct1Filter.lowPass (s1 * x);
    else if (circuit == 6)
        o1 = 2.0f * poly1.process (x);

    if (divider1 && ! divider1Previous)
        divider2 = ! divider2;
    divider1Previous = divider1;
    const float s2 = divider2 ? 1.0f : -1.0f;

    float o2 = 0.0f;
    // The two-octave path is inverted and resonated for circuits up to 3; for circuit 6 it goes
    // through the shifter and then the filter.
    if (circuit <= 3)
        o2 = oct2Resonator.lowPass (-oct2Filter.lowPass (s2 * x));
    else if (circuit == 6)
        o2 = 2.0f * oct2Filter.lowPass (poly2.process (x));

    switch (circuit)
    {
        case 2: return D * x + O1 * s1 * x + O2 * s2 * x;
        case 3: return D * x + O1 * o1;
        case 4:
        {
            if (std::isnan (envelope))
                envelope = 0.0f;
            // Circuit 4 follows x itself, rising with attack and otherwise decaying by release.
            if (x > envelope)
                envelope = static_cast<float> (static_cast<double> (envelope * attack)
                                               + static_cast<double> (x) * (1.0 - static_cast<double> (attack)));
            else
                envelope = envelope * release;
            if (std::isnan (envelope))
                envelope = 0.0f;
            const double d = static_cast<double> (envelope) * 8000.0 * static_cast<double> (O2);
            oct2Resonator.setFast (limited (oct2Resonator, static_cast<double> (static_cast<float> (d + oct1ResonatorBase))));
            return oct2Resonator.lowPass (D * x + O1 * o1);
        }
        case 5: return drive (D * x + O1 * o1);
        // Circuits 0, 1 and 6, and any other index, sum the dry, octave and two-octave paths.
        default: return D * x + O1 * o1 + O2 * o2;
    }
}
} // namespace subkarn::reference
