// The two channels' voices side by side: each filter of the left voice and
// the same filter of the right one share a vector register, one lane each
// (SSE2, which every x86-64 processor has, or AVX where the machine has it),
// so one instruction steps both. Each voice comes out bit for bit as if it
// ran alone (the tests hold it to that).
#include "engine/dsp/OctaveVoiceControls.h"
#include "engine/dsp/WideVectors.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SUBKARN_PAIR_AVX 1
#else
#define SUBKARN_PAIR_AVX 0
#endif

#include <algorithm>
#include <cstring>
#include <type_traits>

using subkarn::dsp::ExactTangent;
using subkarn::dsp::FastTangent;

#if defined(__SSE2__)
namespace
{
namespace sse2
{
#define SUBKARN_PAIR_WIDE 0
#include "engine/dsp/OctaveVoicePairKernel.h"
#undef SUBKARN_PAIR_WIDE
} // namespace sse2

#if SUBKARN_PAIR_AVX
// Every function of the second copy compiled for AVX (clang spells it its
// own way; the fuzzing build uses clang).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace avx
{
#define SUBKARN_PAIR_WIDE 1
#include "engine/dsp/OctaveVoicePairKernel.h"
#undef SUBKARN_PAIR_WIDE
} // namespace avx
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
} // namespace
#endif

#if defined(__SSE2__)
template <int C, typename Tangent>
void OctaveVoice::processPairFor (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                  int numSamples, float inputGain, float outputGain) noexcept
{
#if SUBKARN_PAIR_AVX
    const bool wide = subkarn::dsp::wideVectorsEnabled();
#endif
    ControlRun firstRun, secondRun;
    for (int start = 0; start < numSamples; start += ControlRun::length)
    {
        const int n = std::min (ControlRun::length, numSamples - start);
        float* a = firstSamples + start;
        float* b = secondSamples + start;

        // In lockstep the second voice reads the first's levels and
        // tracking coefficients.
        const bool shared = second.sharesControlsWith (first);
        first.commonAhead<Tangent> (n, firstRun);
        if (shared)
            second.takeControlsOf (first);
        else
            second.commonAhead<Tangent> (n, secondRun);
        const ControlRun& secondCommon = shared ? firstRun : secondRun;
        first.sweepAhead<C, Tangent> (a, n, inputGain, firstRun.oct2, firstRun);
        second.sweepAhead<C, Tangent> (b, n, inputGain, secondCommon.oct2, secondRun);

#if SUBKARN_PAIR_AVX
        if (wide)
            avx::filterPair<C> (first, second, a, b, n, inputGain, outputGain, firstRun, secondRun, secondCommon);
        else
#endif
            sse2::filterPair<C> (first, second, a, b, n, inputGain, outputGain, firstRun, secondRun, secondCommon);
    }
}
#endif

namespace
{
bool sameBits (const void* a, const void* b, std::size_t size) noexcept
{
    return std::memcmp (a, b, size) == 0;
}
} // namespace

bool OctaveVoice::sharesControlsWith (const OctaveVoice& o) const noexcept
{
    // Bit for bit the same inputs to the same computations give the same
    // results, whatever the values (not-a-number included).
    const auto same = [] (const auto& a, const auto& b) noexcept { return sameBits (&a, &b, sizeof (a)); };
    const StateVariableFilter &f = trackingFilter, &g = o.trackingFilter;
    return same (sampleRate, o.sampleRate) && same (trackingCutoff, o.trackingCutoff) && same (dryLevel, o.dryLevel)
           && same (oct1Level, o.oct1Level) && same (oct2Level, o.oct2Level) && same (f.sampleRate, g.sampleRate)
           && same (f.piOverSampleRate, g.piOverSampleRate) && same (f.cutoffLimit, g.cutoffLimit)
           && same (f.cutoff, g.cutoff) && same (f.q, g.q) && same (f.k, g.k) && same (f.a1, g.a1) && same (f.a2, g.a2)
           && same (f.a3, g.a3) && f.coefficientsValid == g.coefficientsValid;
}

void OctaveVoice::takeControlsOf (const OctaveVoice& o) noexcept
{
    trackingCutoff = o.trackingCutoff;
    dryLevel = o.dryLevel;
    oct1Level = o.oct1Level;
    oct2Level = o.oct2Level;
    StateVariableFilter& f = trackingFilter;
    const StateVariableFilter& g = o.trackingFilter;
    f.cutoff = g.cutoff;
    f.q = g.q;
    f.k = g.k;
    f.a1 = g.a1;
    f.a2 = g.a2;
    f.a3 = g.a3;
    f.m0 = g.m0;
    f.m1 = g.m1;
    f.m2 = g.m2;
    f.coefficientsValid = g.coefficientsValid;
}

#if defined(__SSE2__)
template <typename Tangent>
void OctaveVoice::processPairWith (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                                   int numSamples, float inputGain, float outputGain) noexcept
{
    const auto run = [&] (auto circuitConstant) {
        constexpr int C = decltype (circuitConstant)::value;
        processPairFor<C, Tangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    };
    switch (first.circuit)
    {
        case circuitSynth: run (std::integral_constant<int, circuitSynth> {}); break;
        case circuitRawSynth: run (std::integral_constant<int, circuitRawSynth> {}); break;
        case circuitEnvSynth: run (std::integral_constant<int, circuitEnvSynth> {}); break;
        case circuitOctaFilter: run (std::integral_constant<int, circuitOctaFilter> {}); break;
        case circuitDrive: run (std::integral_constant<int, circuitDrive> {}); break;
        case circuitPoly: run (std::integral_constant<int, circuitPoly> {}); break;
        default: run (std::integral_constant<int, circuitDefault> {}); break;
    }
}
#endif

void OctaveVoice::processPair (OctaveVoice& first, OctaveVoice& second, float* firstSamples, float* secondSamples,
                               int numSamples, float inputGain, float outputGain) noexcept
{
    // Side by side only when both run the same circuit the same way (the
    // engine always switches both together).
#if defined(__SSE2__)
    if (first.circuit != second.circuit || first.exactTangents != second.exactTangents)
#endif
    {
        first.processBlock (firstSamples, numSamples, inputGain, outputGain);
        second.processBlock (secondSamples, numSamples, inputGain, outputGain);
    }
#if defined(__SSE2__)
    else if (first.exactTangents)
    {
        processPairWith<ExactTangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    }
    else
    {
        processPairWith<FastTangent> (first, second, firstSamples, secondSamples, numSamples, inputGain, outputGain);
    }
#endif
}
