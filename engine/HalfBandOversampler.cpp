/*
 * A two-times polyphase half-band oversampler made of first-order allpass sections: processUp
 * turns each base-rate sample into two, processDown turns each pair back into one. design splits
 * the sections JUCE designs into a direct and a delayed path kept in one coefficient list, with
 * per-channel state for both. With SSE2 and one to six direct sections, both channels and both
 * paths run together in four vector lanes; otherwise a scalar loop takes the same steps. prepare
 * must come first, as it sizes the shared two-channel buffer that processUp fills and processDown
 * reads.
 */
#include "engine/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Each allpass section: out = a in + s; s = in - a out (JUCE's steps).
inline float section (float a, float in, float& state) noexcept
{
    const float out = a * in + state;
    state = in - a * out;
    return out;
}

// JUCE's snap of the allpass states after every block.
inline void snap (std::vector<float>& states) noexcept
{
    // The negated test also zeroes a NaN state, since every comparison with NaN is false.
    for (float& s : states)
        if (! (s < -1.0e-8f || s > 1.0e-8f))
            s = 0.0f;
}

#if defined(__SSE2__)
// Four lanes: channel 0 and 1 of the direct path, then of the delayed one.
// Stage s uses the direct path's section s in the first two lanes and the
// delayed path's in the last two; the direct path may have one section
// more, which the delayed lanes pass through untouched.
template <std::size_t Stages>
struct Cascade
{
    __m128 a[Stages], state[Stages];
    __m128 passLower = _mm_setzero_ps(); // all bits in the lanes the last section runs in
    bool lastIsDirectOnly = false;

    void load (const std::vector<float>& coefficients, int direct, int delayed, const std::vector<float>* states) noexcept
    {
        // design gives the direct path at most one section more than the delayed one, so only the
        // last stage can be direct-only.
        lastIsDirectOnly = direct > delayed;
        // _mm_set_epi32 lists lanes from highest to lowest, so the two all-ones words are lanes 0
        // and 1, the direct ones.
        passLower = _mm_castsi128_ps (_mm_set_epi32 (0, 0, -1, -1));
        for (int s = 0; s < static_cast<int> (Stages); ++s)
        {
            const auto at = static_cast<size_t> (s);
            const float d = coefficients[at];
            // A delayed lane without a section of its own gets a zero coefficient and a zero
            // state; run masks that stage, so its state never changes.
            const float e = s < delayed ? coefficients[static_cast<size_t> (direct + s)] : 0.0f;
            a[at] = _mm_setr_ps (d, d, e, e);
            state[at] = _mm_setr_ps (states[0][at], states[1][at], s < delayed ? states[0][static_cast<size_t> (direct + s)] : 0.0f,
                                     s < delayed ? states[1][static_cast<size_t> (direct + s)] : 0.0f);
        }
    }

    // Writes the lanes back to the per-channel states; with one channel the second channel's lanes
    // are dropped.
    void keep (int direct, int delayed, std::vector<float>* states, int numChannels) const noexcept
    {
        for (int s = 0; s < static_cast<int> (Stages); ++s)
        {
            alignas (16) float v[4];
            _mm_store_ps (v, state[static_cast<size_t> (s)]);
            for (int c = 0; c < numChannels; ++c)
            {
                states[c][static_cast<size_t> (s)] = v[c];
                if (s < delayed)
                    states[c][static_cast<size_t> (direct + s)] = v[2 + c];
            }
        }
    }

    // Each stage is the scalar section applied to all four lanes; at a direct-only last stage the
    // mask keeps the delayed lanes' value and state as they were, so those lanes pass through.
    __m128 run (__m128 v) noexcept
    {
        for (std::size_t s = 0; s < Stages; ++s)
        {
            const __m128 out = _mm_add_ps (_mm_mul_ps (a[s], v), state[s]);
            const __m128 next = _mm_sub_ps (v, _mm_mul_ps (a[s], out));
            if (s == Stages - 1 && lastIsDirectOnly)
            {
                state[s] = _mm_or_ps (_mm_and_ps (passLower, next), _mm_andnot_ps (passLower, state[s]));
                v = _mm_or_ps (_mm_and_ps (passLower, out), _mm_andnot_ps (passLower, v));
            }
            else
            {
                state[s] = next;
                v = out;
            }
        }
        return v;
    }
};

template <std::size_t Stages>
void upLanes (const std::vector<float>& coefficients, int direct, int delayed, std::vector<float>* states,
              const float* const* input, int numChannels, int numSamples, float* const* output) noexcept
{
    Cascade<Stages> cascade;
    cascade.load (coefficients, direct, delayed, states);
    const float* x0 = input[0];
    const float* x1 = numChannels > 1 ? input[1] : nullptr;
    float* y0 = output[0];
    float* y1 = output[1];
    for (int i = 0; i < numSamples; ++i)
    {
        // With movelh below this becomes [x0, x1, x0, x1], the same input pair for the direct and
        // the delayed lanes; a mono input feeds zero to the second channel.
        const __m128 pair = _mm_unpacklo_ps (_mm_set_ss (x0[i]), _mm_set_ss (x1 != nullptr ? x1[i] : 0.0f));
        const __m128 y = cascade.run (_mm_movelh_ps (pair, pair));
        // [direct 0, direct 1, delayed 0, delayed 1] -> each channel's pair.
        const __m128 byChannel = _mm_unpacklo_ps (y, _mm_movehl_ps (y, y));
        // The direct output lands on the even output sample and the delayed one on the odd, as in
        // the scalar loop.
        _mm_storel_pi (reinterpret_cast<__m64*> (y0 + 2 * i), byChannel);
        if (x1 != nullptr)
            _mm_storeh_pi (reinterpret_cast<__m64*> (y1 + 2 * i), byChannel);
    }
    cascade.keep (direct, delayed, states, numChannels);
}

// Loads two adjacent floats into lanes 0 and 1 and zeroes lanes 2 and 3; the pointer needs no
// 16-byte alignment.
inline __m128 loadTwo (const float* p) noexcept
{
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
}

template <std::size_t Stages>
void downLanes (const std::vector<float>& coefficients, int direct, int delayed, std::vector<float>* states,
                float* delay, const float* const* input, int numChannels, int numSamples, float* const* output) noexcept
{
    Cascade<Stages> cascade;
    cascade.load (coefficients, direct, delayed, states);
    const float* x0 = input[0];
    const float* x1 = input[1];
    float* y0 = output[0];
    float* y1 = numChannels > 1 ? output[1] : nullptr;
    // Lanes 0 and 1 hold each channel's delayed-path output from the previous sample, carried over
    // from the last block through delay.
    __m128 delayed2 = _mm_unpacklo_ps (_mm_set_ss (delay[0]), _mm_set_ss (delay[1]));
    const __m128 half = _mm_set1_ps (0.5f);
    for (int i = 0; i < numSamples; ++i)
    {
        // [even 0, odd 0] and [even 1, odd 1] -> [even 0, even 1, odd 0, odd 1]
        const __m128 first = loadTwo (x0 + 2 * i);
        const __m128 second = y1 != nullptr ? loadTwo (x1 + 2 * i) : _mm_setzero_ps();
        const __m128 y = cascade.run (_mm_unpacklo_ps (first, second));
        // Each output is half the sum of this sample's direct output and the previous delayed
        // output; lanes 2 and 3 are never stored.
        const __m128 out = _mm_mul_ps (_mm_add_ps (delayed2, y), half);
        // This sample's delayed outputs move to lanes 0 and 1 for the next sample.
        delayed2 = _mm_movehl_ps (y, y);
        _mm_store_ss (y0 + i, out);
        if (y1 != nullptr)
            _mm_store_ss (y1 + i, _mm_shuffle_ps (out, out, 1));
    }
    alignas (16) float d[4];
    _mm_store_ps (d, delayed2);
    for (int c = 0; c < numChannels; ++c)
        delay[c] = d[c];
    cascade.keep (direct, delayed, states, numChannels);
}
#endif
} // namespace

HalfBandOversampler::Path HalfBandOversampler::design (float transitionWidth, float stopbandDb)
{
    // The sections as JUCE's stage takes them: the direct path's, then the
    // delayed path's after its leading pure delay.
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    // A missing or empty section counts as coefficient 0.
    const auto alpha = [] (const auto& path, int i) {
        auto* section = path.getObjectPointer (i);
        return section != nullptr && section->coefficients.size() > 0 ? section->coefficients.getUnchecked (0) : 0.0f;
    };
    Path p;
    for (int i = 0; i < structure.directPath.size(); ++i)
        p.coefficients.push_back (alpha (structure.directPath, i));
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        p.coefficients.push_back (alpha (structure.delayedPath, i));
    // The split is taken from the total: five sections give delayedStages 2 and directStages 3, so
    // coefficients 0 to 2 serve the direct path and 3 and 4 the delayed one.
    const int stages = static_cast<int> (p.coefficients.size());
    p.delayedStages = stages / 2;
    p.directStages = stages - p.delayedStages;
    // Each channel's state vector spans both paths, indexed like coefficients.
    for (auto& s : p.states)
        s.assign (p.coefficients.size(), 0.0f);
    return p;
}

HalfBandOversampler::HalfBandOversampler (float upTransitionWidth, float upStopbandDb, float downTransitionWidth,
                                          float downStopbandDb)
    : up (design (upTransitionWidth, upStopbandDb)), down (design (downTransitionWidth, downStopbandDb))
{
}

void HalfBandOversampler::prepare (int maxSamples)
{
    // At least one sample, so the buffers are never empty; each channel holds twice that, one
    // oversampled block.
    capacity = std::max (maxSamples, 1);
    for (int c = 0; c < 2; ++c)
    {
        buffer[c].assign (2 * static_cast<size_t> (capacity), 0.0f);
        channels[c] = buffer[c].data();
    }
    // A new size also clears the filter history.
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (Path* p : { &up, &down })
        for (auto& s : p->states)
            std::fill (s.begin(), s.end(), 0.0f);
    // downDelay is processDown's one-sample hold of each channel's delayed-path output.
    downDelay[0] = downDelay[1] = 0.0f;
}

float* const* HalfBandOversampler::processUp (const float* const* input, int numChannels, int numSamples) noexcept
{
    // Channels beyond two are not processed, and a block longer than prepare's size is cut to it.
    numChannels = std::clamp (numChannels, 1, 2);
    numSamples = std::min (numSamples, capacity);
    bool done = false;
#if defined(__SSE2__)
    // Turns the runtime section count into a template argument so that Cascade's arrays have a
    // fixed size; counts outside one to six fall to the scalar loop.
    const auto lanes = [&] (auto stages) {
        upLanes<decltype (stages)::value> (up.coefficients, up.directStages, up.delayedStages, up.states, input, numChannels,
                                           numSamples, channels);
        done = true;
    };
    switch (up.directStages)
    {
        case 1: lanes (std::integral_constant<std::size_t, 1> {}); break;
        case 2: lanes (std::integral_constant<std::size_t, 2> {}); break;
        case 3: lanes (std::integral_constant<std::size_t, 3> {}); break;
        case 4: lanes (std::integral_constant<std::size_t, 4> {}); break;
        case 5: lanes (std::integral_constant<std::size_t, 5> {}); break;
        case 6: lanes (std::integral_constant<std::size_t, 6> {}); break;
        default: break;
    }
#endif
    if (! done)
    {
        // Each input sample runs once through the direct sections into the even slot and once
        // through the delayed ones into the odd slot; both paths share one state array, split at
        // direct.
        const int direct = up.directStages, total = static_cast<int> (up.coefficients.size());
        for (int c = 0; c < numChannels; ++c)
        {
            float* s = up.states[c].data();
            for (int i = 0; i < numSamples; ++i)
            {
                float v = input[c][i];
                for (int n = 0; n < direct; ++n)
                    v = section (up.coefficients[static_cast<size_t> (n)], v, s[n]);
                channels[c][2 * i] = v;
                v = input[c][i];
                for (int n = direct; n < total; ++n)
                    v = section (up.coefficients[static_cast<size_t> (n)], v, s[n]);
                channels[c][2 * i + 1] = v;
            }
        }
    }
    // Snapped after every block, whichever path ran.
    for (auto& s : up.states)
        snap (s);
    return channels;
}

void HalfBandOversampler::processDown (float* const* output, int numChannels, int numSamples) noexcept
{
    // processDown reads the oversampled block processUp left in channels, at the same base-rate
    // length.
    numChannels = std::clamp (numChannels, 1, 2);
    numSamples = std::min (numSamples, capacity);
    bool done = false;
#if defined(__SSE2__)
    const auto lanes = [&] (auto stages) {
        downLanes<decltype (stages)::value> (down.coefficients, down.directStages, down.delayedStages, down.states, downDelay,
                                             channels, numChannels, numSamples, output);
        done = true;
    };
    switch (down.directStages)
    {
        case 1: lanes (std::integral_constant<std::size_t, 1> {}); break;
        case 2: lanes (std::integral_constant<std::size_t, 2> {}); break;
        case 3: lanes (std::integral_constant<std::size_t, 3> {}); break;
        case 4: lanes (std::integral_constant<std::size_t, 4> {}); break;
        case 5: lanes (std::integral_constant<std::size_t, 5> {}); break;
        case 6: lanes (std::integral_constant<std::size_t, 6> {}); break;
        default: break;
    }
#endif
    if (! done)
    {
        const int direct = down.directStages, total = static_cast<int> (down.coefficients.size());
        for (int c = 0; c < numChannels; ++c)
        {
            float* s = down.states[c].data();
            // delay carries the previous delayed-path output across samples and blocks.
            float delay = downDelay[c];
            for (int i = 0; i < numSamples; ++i)
            {
                float v = channels[c][2 * i];
                for (int n = 0; n < direct; ++n)
                    v = section (down.coefficients[static_cast<size_t> (n)], v, s[n]);
                const float directOut = v;
                v = channels[c][2 * i + 1];
                for (int n = direct; n < total; ++n)
                    v = section (down.coefficients[static_cast<size_t> (n)], v, s[n]);
                // With directOut 0.4 and a held delay of 0.2 the output is 0.3; this sample's
                // delayed output is then held for the next one.
                output[c][i] = (delay + directOut) * 0.5f;
                delay = v;
            }
            downDelay[c] = delay;
        }
    }
    for (auto& s : down.states)
        snap (s);
}
