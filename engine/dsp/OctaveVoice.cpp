/*
 * Runs one channel of an octave divider, one sample at a time. prepare() sets every filter to the
 * rate and loads the diode-clipper shaper for it, either from a two-slot cache keyed by rate or by
 * building it. updateCircuitCoefficients() then sets the network's fixed cutoffs and resonances,
 * which setCircuit() and setTracking() adjust later. processSample() picks the tangent kind and
 * the circuit on each call. In processSampleFor, a filtered copy of the input toggles two
 * flip-flops, and their square waves multiply the input before the per-circuit filters and mix.
 * stateIsFinite() and recoverFromNonFinite() check and clear state without touching coefficients
 * or flip-flops.
 */
#include "engine/dsp/OctaveVoice.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Corner of a single RC section.
double rcCorner (double r, double c) noexcept
{
    // f = 1 / (2πRC); 22 kΩ with 10 nF gives about 723 Hz, the input filter's base.
    return 1.0 / (2.0 * pi * r * c);
}

// Corner of a two-R, two-C section (Sallen-Key style).
double rcCorner (double r1, double c1, double r2, double c2) noexcept
{
    // Uses the geometric mean of the two time constants: 330 kΩ, 220 pF, 330 kΩ and 2.2 nF give
    // about 693 Hz, the tracking base.
    return 1.0 / (2.0 * pi * std::sqrt (r1 * c1 * r2 * c2));
}

bool finite (float v) noexcept { return std::isfinite (v); }
bool finite (double v) noexcept { return std::isfinite (v); }

// A one-pole is judged by its single state; its coefficients are not checked.
bool filterIsFinite (const OnePoleFilter& f) noexcept { return finite (f.state); }

bool filterIsFinite (const StateVariableFilter& f) noexcept
{
    return finite (f.ic1eq) && finite (f.ic2eq) && finite (f.bandOut) && finite (f.lowOut);
}

bool bufferIsFinite (const std::vector<float>& buffer) noexcept
{
    return std::all_of (buffer.begin(), buffer.end(), [] (float v) { return std::isfinite (v); });
}

void recoverSmoother (OnePoleSmoother& s) noexcept
{
    // A finite level or cutoff is kept so the voice does not fade in or sweep
    // again after the glitch.
    if (! finite (s.state))
        s.state = 0.0f;
    if (! finite (s.target))
        s.target = 0.0f;
}
} // namespace

// The two shifters get different read rates and fade fractions. The network's cutoffs are set here
// so the voice has them before the first prepare, which sets them again.
OctaveVoice::OctaveVoice() noexcept
{
    poly1.readRate = 0.5f;
    poly1.fadeFraction = 1.0f;
    poly2.readRate = 0.25f;
    poly2.fadeFraction = 0.5f;
    updateCircuitCoefficients();
}

void OctaveVoice::reserveForSampleRate (double maxSampleRate)
{
    // Uses the same second arguments as prepare, 100 and 200, so a later prepare at this rate or
    // lower finds the buffers already sized.
    poly1.reserve (maxSampleRate, 100.0);
    poly2.reserve (maxSampleRate, 200.0);
    shaperPositive.reserve();
    shaperNegative.reserve();
}

// Every field of both clipper tables, state included, is set before generate(), so a rebuilt curve
// does not depend on the previous sweep. The result replaces the table in use and also goes into
// the next cache slot in turn. With two slots, a third rate overwrites the one built longest ago.
void OctaveVoice::buildShaper (double rate)
{
    for (DiodeClipperTable* t : { &shaperPositive, &shaperNegative })
    {
        t->sampleRate = rate;
        t->saturationCurrent = 5.4e-9;
        t->emissionCoefficient = 1.9509999752044678; // 1.951f
        t->thermalVoltage = 0.024399999529123306; // 0.0244f
        t->resistance = 9300.0;
        t->inputMin = -5.0;
        t->inputMax = 5.0;
        t->state = 0.0;
        t->generate();
    }
    shaper.build (shaperNegative, shaperPositive);

    auto& slot = shaperCache[nextCacheSlot];
    slot.rate = rate;
    slot.table = shaper;
    nextCacheSlot = (nextCacheSlot + 1) % shaperCache.size();
}

const OctaveVoice::CachedShaper* OctaveVoice::cachedShaperFor (double rate) const noexcept
{
    for (const auto& slot : shaperCache)
        if (slot.rate == rate && rate > 0.0)
            return &slot;
    return nullptr;
}

void OctaveVoice::precomputeShaper (double rate)
{
    if (cachedShaperFor (rate) != nullptr)
        return;
    // Built into the cache only: the table in use stays as it is.
    const ShaperTable inUse = shaper;
    buildShaper (rate);
    shaper = inUse;
}

void OctaveVoice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (OnePoleFilter* f : { &inputFilter, &dividerFilters[0], &dividerFilters[1], &dividerFilters[2], &oct1Filter,
                              &oct2Filter, &drivePreHighPass, &driveLowPass, &driveHighPass, &driveDcBlock,
                              &driveToneLowPass })
        f->setSampleRate (sampleRate);

    for (StateVariableFilter* f : { &trackingFilter, &oct1Resonator, &oct2Resonator })
    {
        f->setSampleRate (sampleRate);
        f->type = 0;
        f->reset();
    }

    envelope = 0.0f;
    // Per-sample factors exp(-1 / (ms · rate / 1000)) for a 6 ms attack and a 60 ms release. At 48
    // kHz the attack factor is exp(-1/288) ≈ 0.99653.
    envelopeAttack = static_cast<float> (std::exp (-1.0 / (6.0 * sampleRate * 0.001)));
    envelopeRelease = static_cast<float> (std::exp (-1.0 / (60.0 * sampleRate * 0.001)));

    for (OnePoleSmoother* s : { &dryLevel, &oct1Level, &oct2Level, &trackingCutoff })
        s->prepare (sampleRate);

    // The curve depends on the rate through the clipper's prewarped corner,
    // so each rate has its own table.
    if (const auto* cached = cachedShaperFor (sampleRate))
        shaper = cached->table;
    else
        buildShaper (sampleRate);

    // Fixed corners of the drive chain. They are set after the one-poles get the new rate, and
    // updateCircuitCoefficients never touches them.
    drivePreHighPass.setCutoff (1539.0f);
    driveLowPass.setCutoff (5305.1646f);
    driveHighPass.setCutoff (34.0f);
    driveDcBlock.setCutoff (5.0f);
    driveToneLowPass.setCutoff (16000.0f);

    poly1.prepare (sampleRate, 100.0);
    poly2.prepare (sampleRate, 200.0);

    // Comes last so the network's cutoffs are set with the new rate in place. It also returns the
    // input and divider cutoffs to their bases until setTracking is called again.
    updateCircuitCoefficients();
}

void OctaveVoice::updateCircuitCoefficients() noexcept
{
    inputBase = rcCorner (22.0e3, 10.0e-9);
    dividerBase = { rcCorner (33.0e3, 330.0e-12), rcCorner (33.0e3, 10.0e-9), rcCorner (1.0e3, 1.0e-6) };

    const double r1 = 330.0e3, c1 = 220.0e-12, r2 = 330.0e3, c2 = 2.2e-9;
    trackingBase = rcCorner (r1, c1, r2, c2);
    // Q of a unity-gain Sallen-Key section; these parts give about 1.58, which both resonators use
    // unless the circuit overrides it.
    trackingQ = std::sqrt (r1 * c1 * r2 * c2) / (c1 * (r1 + r2));

    oct1Base = rcCorner (22.0e3, 22.0e-9);
    oct1ResonatorBase = rcCorner (330.0e3, 470.0e-12, 330.0e3, 4.7e-9);
    oct2Base = rcCorner (22.0e3, 47.0e-9);
    oct2ResonatorBase = rcCorner (330.0e3, 1.0e-9, 330.0e3, 10.0e-9);

    // Env Synth raises the first resonator's Q and Octa Filter the second's; every other circuit
    // uses trackingQ for both.
    oct1ResonatorQ = circuit == circuitEnvSynth ? 3.58 : trackingQ;
    oct2ResonatorQ = circuit == circuitOctaFilter ? 6.58 : trackingQ;

    oct1Filter.setCutoff (static_cast<float> (oct1Base));
    oct2Filter.setCutoff (static_cast<float> (oct2Base));
    inputFilter.setCutoff (static_cast<float> (inputBase));
    for (std::size_t i = 0; i < dividerFilters.size(); ++i)
        dividerFilters[i].setCutoff (static_cast<float> (dividerBase[i]));

    // The fields are written directly and the coefficients worked once, with the cutoff held
    // between 1 Hz and the rate's limit.
    const auto setResonator = [this] (StateVariableFilter& f, double cutoffHz, double q) {
        f.type = 0;
        f.cutoff = limitResonatorCutoff (f, cutoffHz);
        f.q = q;
        f.updateCoefficients();
    };
    setResonator (oct1Resonator, oct1ResonatorBase, oct1ResonatorQ);
    setResonator (oct2Resonator, oct2ResonatorBase, oct2ResonatorQ);
    setResonator (trackingFilter, trackingBase, trackingQ);
}

void OctaveVoice::setCircuit (int index) noexcept
{
    // Out-of-range indices clamp to the ends: 9 becomes Poly (6) and -1 becomes Default (0).
    circuit = std::clamp (index, 0, numCircuits - 1);
    if (circuit == circuitPoly)
    {
        // Start the shifters from silence rather than from whatever was left
        // in their segments the last time Poly was on.
        poly1.reset();
        poly2.reset();
    }
    updateCircuitCoefficients();
}

void OctaveVoice::setTracking (float trackingNormalised) noexcept
{
    // A setting of 0..1 maps the multiplier to 1..17 and the cutoffs below to 1..11 times their
    // bases. At 1 the input filter moves from about 723 Hz to about 7958 Hz. The first divider
    // filter stays at its base.
    trackingMultiplier = 16.0f * trackingNormalised + 1.0f;
    const double t = static_cast<double> (trackingNormalised);
    // Higher tracking opens the divider's input filters so that higher notes
    // still reach the flip-flops.
    inputFilter.setCutoff (static_cast<float> (inputBase + 10.0 * inputBase * t));
    dividerFilters[1].setCutoff (static_cast<float> (dividerBase[1] + 10.0 * dividerBase[1] * t));
    dividerFilters[2].setCutoff (static_cast<float> (dividerBase[2] + 10.0 * dividerBase[2] * t));
}

float OctaveVoice::drive (float s) noexcept
{
    // High-passes by subtracting a one-pole low-pass from its own input; the same form is used
    // twice more below.
    float h = s - drivePreHighPass.processLowPass (s);
    h = static_cast<float> (static_cast<double> (h) * driveGain);
    h = driveLowPass.processLowPass (h);
    h = h - driveHighPass.processLowPass (h);
    float c = shaper.read (h);
    c = c - driveDcBlock.processLowPass (c);
    c = driveToneLowPass.processLowPass (c);
    // The clipped path at 0.43 plus the untouched input at about 0.63, summed in double.
    return static_cast<float> (static_cast<double> (c * 0.43f) + 0.62999999523162842 * static_cast<double> (s));
}

// The RMS-like envelope of the input opens the first sub-octave's filters.
template <typename Tangent>
[[gnu::always_inline]] inline void OctaveVoice::sweepEnvSynth (float x, float O2) noexcept
{
    // Cleared first because with a NaN envelope the comparison below is false, and the release
    // branch would keep it NaN.
    if (std::isnan (envelope))
        envelope = 0.0f;
    const float q = x * x;
    if (q > envelope)
        envelope = envelope * envelopeAttack + q * (1.0f - envelopeAttack);
    else
        envelope = envelope * envelopeRelease + q * (1.0f - envelopeRelease);
    // Catches a NaN that came in with x, so it never reaches the cutoffs or the next sample.
    if (std::isnan (envelope))
        envelope = 0.0f;
    // The square root of the smoothed square is an RMS-like level. A level of 0.25 with O2 = 1
    // opens the filters by 4000 Hz.
    const double d = static_cast<double> (std::sqrt (envelope)) * 16000.0 * static_cast<double> (O2);
    oct1Filter.setCutoff<Tangent> (static_cast<float> (oct1Base + d));
    const double resonatorCutoff = static_cast<double> (static_cast<float> (d + oct1ResonatorBase));
    oct1Resonator.setCutoffAndQ<Tangent> (limitResonatorCutoff (oct1Resonator, resonatorCutoff), oct1ResonatorQ);
}

// The peak envelope of the signed input sweeps the second resonator; the
// OCT2 control sets the depth.
template <typename Tangent>
[[gnu::always_inline]] inline void OctaveVoice::sweepOctaFilter (float x, float O2) noexcept
{
    if (std::isnan (envelope))
        envelope = 0.0f;
    // A peak follower on the signed input: only values above the envelope attack it. Anything
    // else, negative input included, lets it decay by the release factor alone.
    if (x > envelope)
        envelope = static_cast<float> (static_cast<double> (envelope * envelopeAttack)
                                       + static_cast<double> (x) * (1.0 - static_cast<double> (envelopeAttack)));
    else
        envelope = envelope * envelopeRelease;
    if (std::isnan (envelope))
        envelope = 0.0f;
    // At an envelope of 0.5 with O2 = 1, the resonator moves up by 4000 Hz.
    const double d = static_cast<double> (envelope) * 8000.0 * static_cast<double> (O2);
    const double resonatorCutoff = static_cast<double> (static_cast<float> (d + oct1ResonatorBase));
    oct2Resonator.setCutoffAndQ<Tangent> (limitResonatorCutoff (oct2Resonator, resonatorCutoff), oct2ResonatorQ);
}

// One sample with the circuit fixed at compile time: the plain order of
// things, which the block paths (OctaveVoiceBlock.cpp) reproduce exactly.
template <int C, typename Tangent>
[[gnu::always_inline]] inline float OctaveVoice::processSampleFor (float x) noexcept
{
    // Tracking low-pass: follows the played note through its smoother.
    {
        const double c = static_cast<double> (trackingCutoff.process());
        // Below 44.1 kHz the filter's own cutoffLimit applies, and 19 kHz otherwise; the cutoff is
        // also held to at least 1 Hz.
        const double limit = sampleRate < 44100.0 ? trackingFilter.cutoffLimit : 19000.0;
        const double cutoff = c > limit ? limit : (c < 1.0 ? 1.0 : c);
        // The coefficients are worked every sample from the smoothed cutoff, keeping the filter's
        // current q.
        trackingFilter.setCutoffAndQ<Tangent> (cutoff, trackingFilter.q);
    }

    float u = inputFilter.processLowPass (x);
    u = trackingFilter.processLowPass (u);
    u = dividerFilters[0].processLowPass (u);
    u = dividerFilters[1].processLowPass (u);
    u = dividerFilters[2].processLowPass (u);

    // First flip-flop toggles on every rising crossing of the threshold.
    const bool above = u > 1e-6f;
    // Only a rising edge toggles. A filtered input crossing once per cycle at 100 Hz gives a 50 Hz
    // square in s1, and 25 Hz in s2 below.
    if (above && ! aboveThreshold)
        divider1 = ! divider1;
    aboveThreshold = above;
    const float s1 = divider1 ? 1.0f : -1.0f;

    // All three smoothers advance every sample whatever the circuit, so switching circuits finds
    // them where they would otherwise be.
    const float D = dryLevel.process();
    const float O1 = oct1Level.process();
    const float O2 = oct2Level.process();

    float o1 = 0.0f;
    if constexpr (C == circuitDefault || C == circuitOctaFilter || C == circuitDrive)
    {
        o1 = oct1Resonator.processLowPass (oct1Filter.processLowPass (s1 * x));
    }
    else if constexpr (C == circuitSynth)
    {
        o1 = oct1Filter.processLowPass (s1 * x);
    }
    else if constexpr (C == circuitEnvSynth)
    {
        // The sweep runs before the filters, so this sample already uses the new coefficients.
        sweepEnvSynth<Tangent> (x, O2);
        o1 = oct1Resonator.processLowPass (oct1Filter.processLowPass (s1 * x));
    }
    else if constexpr (C == circuitPoly)
    {
        o1 = 2.0f * poly1.process (x);
    }

    // Second flip-flop toggles on every rising edge of the first.
    if (divider1 && ! divider1Previous)
        divider2 = ! divider2;
    divider1Previous = divider1;
    const float s2 = divider2 ? 1.0f : -1.0f;

    float o2 = 0.0f;
    if constexpr (C == circuitDefault || C == circuitSynth || C == circuitRawSynth || C == circuitEnvSynth)
    {
        // Raw Synth and Env Synth do not use it, but its filters keep running
        // so a later switch picks up a settled path.
        o2 = oct2Resonator.processLowPass (-oct2Filter.processLowPass (s2 * x));
    }
    else if constexpr (C == circuitPoly)
    {
        o2 = 2.0f * oct2Filter.processLowPass (poly2.process (x));
    }

    if constexpr (C == circuitRawSynth)
    {
        // Raw Synth mixes the bare square-wave products. Its first sub-octave filters are not run
        // in this circuit.
        return D * x + O1 * s1 * x + O2 * s2 * x;
    }
    else if constexpr (C == circuitEnvSynth)
    {
        return D * x + O1 * o1;
    }
    else if constexpr (C == circuitOctaFilter)
    {
        // Here the sweep follows o1, and the whole mix then passes through the swept second
        // resonator.
        sweepOctaFilter<Tangent> (x, O2);
        return oct2Resonator.processLowPass (D * x + O1 * o1);
    }
    else if constexpr (C == circuitDrive)
    {
        // Only dry and the first sub-octave reach the clipper chain.
        return drive (D * x + O1 * o1);
    }
    else
    {
        return D * x + O1 * o1 + O2 * o2;
    }
}

template <typename Tangent>
float OctaveVoice::processSampleWith (float x) noexcept
{
    // The circuit is read on every call; any value not listed runs as Default.
    switch (circuit)
    {
        case circuitSynth: return processSampleFor<circuitSynth, Tangent> (x);
        case circuitRawSynth: return processSampleFor<circuitRawSynth, Tangent> (x);
        case circuitEnvSynth: return processSampleFor<circuitEnvSynth, Tangent> (x);
        case circuitOctaFilter: return processSampleFor<circuitOctaFilter, Tangent> (x);
        case circuitDrive: return processSampleFor<circuitDrive, Tangent> (x);
        case circuitPoly: return processSampleFor<circuitPoly, Tangent> (x);
        default: return processSampleFor<circuitDefault, Tangent> (x);
    }
}

float OctaveVoice::processSample (float x) noexcept
{
    // exactTangents is read on every call, so it can change between samples.
    return exactTangents ? processSampleWith<subkarn::dsp::ExactTangent> (x)
                         : processSampleWith<subkarn::dsp::FastTangent> (x);
}

void OctaveVoice::recoverFromNonFinite() noexcept
{
    // Every filter is reset even if its state was finite, while the smoothers are repaired only
    // where non-finite.
    for (OnePoleFilter* f : { &inputFilter, &dividerFilters[0], &dividerFilters[1], &dividerFilters[2], &oct1Filter,
                              &oct2Filter, &drivePreHighPass, &driveLowPass, &driveHighPass, &driveDcBlock,
                              &driveToneLowPass })
        f->reset();
    for (StateVariableFilter* f : { &trackingFilter, &oct1Resonator, &oct2Resonator })
        f->reset();
    envelope = 0.0f;
    for (OnePoleSmoother* s : { &dryLevel, &oct1Level, &oct2Level, &trackingCutoff })
        recoverSmoother (*s);
    std::fill (poly1.buffer.begin(), poly1.buffer.end(), 0.0f);
    std::fill (poly2.buffer.begin(), poly2.buffer.end(), 0.0f);
}

bool OctaveVoice::stateIsFinite() const noexcept
{
    bool ok = true;
    // && stops checking at the first non-finite part. Coefficients and the shaper table are not
    // checked.
    for (const OnePoleFilter* f : { &inputFilter, &dividerFilters[0], &dividerFilters[1], &dividerFilters[2],
                                    &oct1Filter, &oct2Filter, &drivePreHighPass, &driveLowPass, &driveHighPass,
                                    &driveDcBlock, &driveToneLowPass })
        ok = ok && filterIsFinite (*f);
    for (const StateVariableFilter* f : { &trackingFilter, &oct1Resonator, &oct2Resonator })
        ok = ok && filterIsFinite (*f);
    for (const OnePoleSmoother* s : { &dryLevel, &oct1Level, &oct2Level, &trackingCutoff })
        ok = ok && finite (s->state);
    return ok && finite (envelope) && bufferIsFinite (poly1.buffer) && bufferIsFinite (poly2.buffer);
}
