// The filter pass of two voices side by side, one lane each. Included twice
// by OctaveVoicePair.cpp, each time into a namespace of its own and with
// everything it needs already included: once as plain SSE2 code
// (SUBKARN_PAIR_WIDE 0), and once compiled for AVX (SUBKARN_PAIR_WIDE 1),
// where the three-operand instructions save the register copies and the
// two sub-octave resonators share one 256-bit register. No include guard,
// on purpose.
//
// Lane by lane the operations are those of the one-voice path, in the same
// order and precision, so each voice comes out bit for bit as if it ran
// alone. The one-pole stage of the sub-octaves holds four lanes: the first
// sub-octave's filter of both voices, then the second's, stepped together
// where a circuit runs both.

// Lane 0 the first voice's value, lane 1 the second's (lanes 2 and 3 zero).
[[gnu::always_inline]] inline __m128 pairOf (float a, float b) noexcept
{
    return _mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b));
}

[[gnu::always_inline]] inline __m128d pairOf (double a, double b) noexcept
{
    return _mm_set_pd (b, a);
}

[[gnu::always_inline]] inline __m128d pairAt (const double* a, const double* b, int i) noexcept
{
    return _mm_loadh_pd (_mm_load_sd (a + i), b + i);
}

[[gnu::always_inline]] inline __m128 pairAt (const float* a, const float* b, int i) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (a + i), _mm_load_ss (b + i));
}

template <int Index>
[[gnu::always_inline]] inline float lane (__m128 v) noexcept
{
    return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, Index));
}

[[gnu::always_inline]] inline __m128 mask (bool a, bool b) noexcept
{
    return _mm_castsi128_ps (_mm_set_epi32 (0, 0, b ? -1 : 0, a ? -1 : 0));
}

// +1 in the lanes whose bit is set, -1 in the others (first two lanes).
[[gnu::always_inline]] inline __m128 signsOf (int bits) noexcept
{
    return _mm_setr_ps ((bits & 1) != 0 ? 1.0f : -1.0f, (bits & 2) != 0 ? 1.0f : -1.0f, -1.0f, -1.0f);
}

[[gnu::always_inline]] inline void keepPair (__m128d v, double& a, double& b) noexcept
{
    a = _mm_cvtsd_f64 (v);
    b = _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}

// OnePoleFilter::lowPassWith in every lane.
[[gnu::always_inline]] inline __m128 onePole (__m128 x, __m128 g, __m128 G, __m128& state) noexcept
{
    const __m128 y = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (g, x), state), G);
    state = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), y), state);
    return y;
}

[[gnu::always_inline]] inline __m128d guarded (__m128d v) noexcept
{
    const __m128d guard = _mm_set1_pd (StateVariableFilter::guard);
    return _mm_sub_pd (_mm_add_pd (v, guard), guard);
}

// StateVariableFilter::stepWith in both lanes (band before its guard).
[[gnu::always_inline]] inline __m128d resonator (__m128d x, __m128d c1, __m128d c2, __m128d c3, __m128d& s1eq,
                                                 __m128d& s2eq, __m128d& band) noexcept
{
    const __m128d two = _mm_set1_pd (2.0);
    const __m128d d = _mm_sub_pd (x, s2eq);
    band = _mm_add_pd (_mm_mul_pd (c1, s1eq), _mm_mul_pd (c2, d));
    const __m128d low = _mm_add_pd (_mm_add_pd (s2eq, _mm_mul_pd (c2, s1eq)), _mm_mul_pd (c3, d));
    const __m128d s1 = _mm_sub_pd (_mm_mul_pd (two, band), s1eq);
    const __m128d s2 = _mm_sub_pd (_mm_mul_pd (two, low), s2eq);
    s1eq = guarded (s1);
    s2eq = guarded (s2);
    return guarded (low);
}

struct OnePoleLanes
{
    __m128 g, G, state;

    OnePoleLanes (const OnePoleFilter& a, const OnePoleFilter& b) noexcept
        : g (pairOf (a.g, b.g)), G (pairOf (a.G, b.G)), state (pairOf (a.state, b.state))
    {
    }

    // The first two lanes from a, b; the last two from c, d.
    OnePoleLanes (const OnePoleFilter& a, const OnePoleFilter& b, const OnePoleFilter& c, const OnePoleFilter& d) noexcept
        : g (_mm_movelh_ps (pairOf (a.g, b.g), pairOf (c.g, d.g))),
          G (_mm_movelh_ps (pairOf (a.G, b.G), pairOf (c.G, d.G))),
          state (_mm_movelh_ps (pairOf (a.state, b.state), pairOf (c.state, d.state)))
    {
    }

    __m128 step (__m128 x) noexcept { return onePole (x, g, G, state); }

    // The states of the first two lanes, or (Upper) of the last two.
    template <bool Upper = false>
    void keep (OnePoleFilter& a, OnePoleFilter& b) const noexcept
    {
        a.state = lane < Upper ? 2 : 0 > (state);
        b.state = lane < Upper ? 3 : 1 > (state);
    }
};

struct ResonatorLanes
{
    __m128d c1, c2, c3, s1, s2, band, low;

    ResonatorLanes (const StateVariableFilter& a, const StateVariableFilter& b) noexcept
        : c1 (pairOf (a.a1, b.a1)), c2 (pairOf (a.a2, b.a2)), c3 (pairOf (a.a3, b.a3)), s1 (pairOf (a.ic1eq, b.ic1eq)),
          s2 (pairOf (a.ic2eq, b.ic2eq)), band (_mm_setzero_pd()), low (_mm_setzero_pd())
    {
    }

    __m128d step (__m128d x) noexcept { return low = resonator (x, c1, c2, c3, s1, s2, band); }
    __m128d step (__m128d x, __m128d a1, __m128d a2, __m128d a3) noexcept { return low = resonator (x, a1, a2, a3, s1, s2, band); }

    void keep (StateVariableFilter& a, StateVariableFilter& b) const noexcept
    {
        keepPair (s1, a.ic1eq, b.ic1eq);
        keepPair (s2, a.ic2eq, b.ic2eq);
        keepPair (guarded (band), a.bandOut, b.bandOut);
        keepPair (low, a.lowOut, b.lowOut);
    }
};

[[gnu::always_inline]] inline __m128 toFloat (__m128d v) noexcept { return _mm_cvtpd_ps (v); }
[[gnu::always_inline]] inline __m128d toDouble (__m128 v) noexcept { return _mm_cvtps_pd (v); }
[[gnu::always_inline]] inline __m128d upperToDouble (__m128 v) noexcept { return _mm_cvtps_pd (_mm_movehl_ps (v, v)); }

#if SUBKARN_PAIR_WIDE
[[gnu::always_inline]] inline __m256d quadOf (__m128d low, __m128d high) noexcept
{
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low), high, 1);
}

[[gnu::always_inline]] inline __m256d guarded (__m256d v) noexcept
{
    const __m256d guard = _mm256_set1_pd (StateVariableFilter::guard);
    return _mm256_sub_pd (_mm256_add_pd (v, guard), guard);
}

// Both sub-octave resonators of both voices: the first sub-octave's in
// the low half, the second's in the high half.
struct ResonatorQuad
{
    __m256d c1, c2, c3, s1, s2, band, low;

    ResonatorQuad (const ResonatorLanes& first, const ResonatorLanes& second) noexcept
        : c1 (quadOf (first.c1, second.c1)), c2 (quadOf (first.c2, second.c2)), c3 (quadOf (first.c3, second.c3)),
          s1 (quadOf (first.s1, second.s1)), s2 (quadOf (first.s2, second.s2)), band (_mm256_setzero_pd()),
          low (_mm256_setzero_pd())
    {
    }

    // StateVariableFilter::stepWith in all four lanes.
    __m256d step (__m256d x, __m256d a1, __m256d a2, __m256d a3) noexcept
    {
        const __m256d two = _mm256_set1_pd (2.0);
        const __m256d d = _mm256_sub_pd (x, s2);
        band = _mm256_add_pd (_mm256_mul_pd (a1, s1), _mm256_mul_pd (a2, d));
        low = _mm256_add_pd (_mm256_add_pd (s2, _mm256_mul_pd (a2, s1)), _mm256_mul_pd (a3, d));
        const __m256d n1 = _mm256_sub_pd (_mm256_mul_pd (two, band), s1);
        const __m256d n2 = _mm256_sub_pd (_mm256_mul_pd (two, low), s2);
        s1 = guarded (n1);
        s2 = guarded (n2);
        return low = guarded (low);
    }

    __m256d step (__m256d x) noexcept { return step (x, c1, c2, c3); }

    // Back into the pair of lanes of one half.
    template <bool Upper>
    void keepInto (ResonatorLanes& r) const noexcept
    {
        r.s1 = _mm256_extractf128_pd (s1, Upper ? 1 : 0);
        r.s2 = _mm256_extractf128_pd (s2, Upper ? 1 : 0);
        r.band = _mm256_extractf128_pd (band, Upper ? 1 : 0);
        r.low = _mm256_extractf128_pd (low, Upper ? 1 : 0);
    }
};
#endif

template <int C>
void filterPair (OctaveVoice& A, OctaveVoice& B, float* a, float* b, int numSamples, float inputGain, float outputGain,
                 const OctaveVoice::ControlRun& ra, const OctaveVoice::ControlRun& rb,
                 const OctaveVoice::ControlRun& rbCommon) noexcept
{
    OnePoleLanes input (A.inputFilter, B.inputFilter);
    OnePoleLanes div0 (A.dividerFilters[0], B.dividerFilters[0]);
    OnePoleLanes div1 (A.dividerFilters[1], B.dividerFilters[1]);
    OnePoleLanes div2 (A.dividerFilters[2], B.dividerFilters[2]);
    OnePoleLanes subs (A.oct1Filter, B.oct1Filter, A.oct2Filter, B.oct2Filter);
    ResonatorLanes tracking (A.trackingFilter, B.trackingFilter);
    ResonatorLanes r1 (A.oct1Resonator, B.oct1Resonator);
    ResonatorLanes r2 (A.oct2Resonator, B.oct2Resonator);
    OnePoleLanes pre (A.drivePreHighPass, B.drivePreHighPass);
    OnePoleLanes lowPass (A.driveLowPass, B.driveLowPass);
    OnePoleLanes highPass (A.driveHighPass, B.driveHighPass);
    OnePoleLanes dcBlock (A.driveDcBlock, B.driveDcBlock);
    OnePoleLanes tone (A.driveToneLowPass, B.driveToneLowPass);
    const __m128d driveGains = pairOf (A.driveGain, B.driveGain);
#if SUBKARN_PAIR_WIDE
    constexpr bool quad = C == OctaveVoice::circuitDefault || C == OctaveVoice::circuitSynth
                          || C == OctaveVoice::circuitRawSynth || C == OctaveVoice::circuitEnvSynth;
    ResonatorQuad subResonators (r1, r2);
#endif

    // The flip-flops: one bit per voice, and the signs they give as lanes.
    __m128 above = mask (A.aboveThreshold, B.aboveThreshold);
    int d1 = (A.divider1 ? 1 : 0) | (B.divider1 ? 2 : 0);
    int d1Previous = (A.divider1Previous ? 1 : 0) | (B.divider1Previous ? 2 : 0);
    int d2 = (A.divider2 ? 1 : 0) | (B.divider2 ? 2 : 0);
    __m128 s1 = signsOf (d1), s2 = signsOf (d2);

    const __m128 inGain = _mm_set1_ps (inputGain), outGain = _mm_set1_ps (outputGain);
    const __m128 threshold = _mm_set1_ps (1e-6f);
    const __m128 signBit = _mm_set1_ps (-0.0f);
    const __m128 two = _mm_set1_ps (2.0f);
    // Negates the second sub-octave's lanes only.
    const __m128 negateUpper = _mm_movelh_ps (_mm_setzero_ps(), signBit);
    const __m128 dRatio = _mm_set1_ps (0.43f);
    const __m128d sRatio = _mm_set1_pd (0.62999999523162842);
    [[maybe_unused]] alignas (16) float driveInput[OctaveVoice::ControlRun::length][4];

    for (int i = 0; i < numSamples; ++i)
    {
        const __m128 x = _mm_mul_ps (pairAt (a, b, i), inGain);

        __m128 u = input.step (x);
        u = toFloat (tracking.step (toDouble (u), pairAt (ra.tracking1, rbCommon.tracking1, i),
                                    pairAt (ra.tracking2, rbCommon.tracking2, i), pairAt (ra.tracking3, rbCommon.tracking3, i)));
        u = div2.step (div1.step (div0.step (u)));

        // First flip-flop on each rising crossing, second on each rising
        // edge of the first. A branch on purpose: they toggle a few times a
        // period, so the processor predicts it and the sub-octave paths go
        // on with the signs they have instead of waiting for the dividers.
        const __m128 isAbove = _mm_cmpgt_ps (u, threshold);
        const int toggles = _mm_movemask_ps (_mm_andnot_ps (above, isAbove)) & 3;
        above = isAbove;
        if (toggles != 0 || d1 != d1Previous)
        {
            d1 ^= toggles;
            d2 ^= d1 & ~d1Previous;
            d1Previous = d1;
            s1 = signsOf (d1);
            s2 = signsOf (d2);
        }

        const __m128 D = pairAt (ra.dry, rbCommon.dry, i);
        const __m128 O1 = pairAt (ra.oct1, rbCommon.oct1, i);
        const __m128 O2 = pairAt (ra.oct2, rbCommon.oct2, i);
        const __m128 xx = _mm_movelh_ps (x, x);

        __m128 y;
        if constexpr (C == OctaveVoice::circuitDefault || C == OctaveVoice::circuitSynth
                      || C == OctaveVoice::circuitRawSynth || C == OctaveVoice::circuitEnvSynth)
        {
            if constexpr (C == OctaveVoice::circuitEnvSynth)
            {
                // The first sub-octave's one-pole takes this sample's swept gains.
                subs.g = _mm_movelh_ps (pairAt (ra.sweptG, rb.sweptG, i), _mm_movehl_ps (subs.g, subs.g));
                subs.G = _mm_movelh_ps (pairAt (ra.sweptOneOverG, rb.sweptOneOverG, i), _mm_movehl_ps (subs.G, subs.G));
            }
            // The second sub-octave is negated before its resonator.
            const __m128 f = subs.step (_mm_mul_ps (_mm_movelh_ps (s1, s2), xx));
            const __m128 resonatorInput = _mm_xor_ps (f, negateUpper);
            __m128 o1 = f, o2;
#if SUBKARN_PAIR_WIDE
            __m128 both;
            if constexpr (C == OctaveVoice::circuitEnvSynth)
                both = _mm256_cvtpd_ps (subResonators.step (_mm256_cvtps_pd (resonatorInput),
                                                            quadOf (pairAt (ra.swept1, rb.swept1, i), r2.c1),
                                                            quadOf (pairAt (ra.swept2, rb.swept2, i), r2.c2),
                                                            quadOf (pairAt (ra.swept3, rb.swept3, i), r2.c3)));
            else
                both = _mm256_cvtpd_ps (subResonators.step (_mm256_cvtps_pd (resonatorInput)));
            if constexpr (C == OctaveVoice::circuitDefault || C == OctaveVoice::circuitEnvSynth)
                o1 = both;
            o2 = _mm_movehl_ps (both, both);
#else
            if constexpr (C == OctaveVoice::circuitDefault)
                o1 = toFloat (r1.step (toDouble (resonatorInput)));
            else if constexpr (C == OctaveVoice::circuitEnvSynth)
                o1 = toFloat (r1.step (toDouble (resonatorInput), pairAt (ra.swept1, rb.swept1, i),
                                       pairAt (ra.swept2, rb.swept2, i), pairAt (ra.swept3, rb.swept3, i)));
            o2 = toFloat (r2.step (upperToDouble (resonatorInput)));
#endif
            if constexpr (C == OctaveVoice::circuitRawSynth)
                y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (D, x), _mm_mul_ps (_mm_mul_ps (O1, s1), x)),
                                _mm_mul_ps (_mm_mul_ps (O2, s2), x));
            else if constexpr (C == OctaveVoice::circuitEnvSynth)
                y = _mm_add_ps (_mm_mul_ps (D, x), _mm_mul_ps (O1, o1)); // the second runs on, unheard
            else
                y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (D, x), _mm_mul_ps (O1, o1)), _mm_mul_ps (O2, o2));
        }
        else if constexpr (C == OctaveVoice::circuitOctaFilter || C == OctaveVoice::circuitDrive)
        {
            const __m128 o1 = toFloat (r1.step (toDouble (subs.step (_mm_mul_ps (s1, x)))));
            const __m128 s = _mm_add_ps (_mm_mul_ps (D, x), _mm_mul_ps (O1, o1));
            if constexpr (C == OctaveVoice::circuitOctaFilter)
            {
                y = toFloat (r2.step (toDouble (s), pairAt (ra.swept1, rb.swept1, i), pairAt (ra.swept2, rb.swept2, i),
                                      pairAt (ra.swept3, rb.swept3, i)));
            }
            else
            {
                _mm_store_ps (driveInput[i], s);
                continue; // the drive stage follows in a loop of its own
            }
        }
        else // Poly
        {
            const float xa = lane<0> (x), xb = lane<1> (x);
            const __m128 o1 = _mm_mul_ps (two, pairOf (A.poly1.process (xa), B.poly1.process (xb)));
            const __m128 f = subs.step (_mm_movelh_ps (_mm_setzero_ps(), pairOf (A.poly2.process (xa), B.poly2.process (xb))));
            const __m128 o2 = _mm_mul_ps (two, _mm_movehl_ps (f, f));
            y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (D, x), _mm_mul_ps (O1, o1)), _mm_mul_ps (O2, o2));
        }

        y = _mm_mul_ps (y, outGain);
        _mm_store_ss (a + i, y);
        _mm_store_ss (b + i, _mm_shuffle_ps (y, y, 1));
    }

    // Drive: the stage after the divider and the first sub-octave runs over
    // the whole run in a second loop, where one sample's long way through it
    // overlaps the next one's (in the first loop it could hardly).
    if constexpr (C == OctaveVoice::circuitDrive)
    {
        const float lowA = static_cast<float> (A.shaper.rangeLow), highA = static_cast<float> (A.shaper.rangeHigh);
        const float lowB = static_cast<float> (B.shaper.rangeLow), highB = static_cast<float> (B.shaper.rangeHigh);
        const float scaleA = static_cast<float> (ShaperTable::size - 1) / (highA - lowA);
        const float scaleB = static_cast<float> (ShaperTable::size - 1) / (highB - lowB);
        for (int i = 0; i < numSamples; ++i)
        {
            const __m128 s = _mm_load_ps (driveInput[i]);
            __m128 h = _mm_sub_ps (s, pre.step (s));
            h = toFloat (_mm_mul_pd (toDouble (h), driveGains));
            h = lowPass.step (h);
            h = _mm_sub_ps (h, highPass.step (h));
            __m128 c = pairOf (A.shaper.readScaled (lane<0> (h), lowA, highA, scaleA),
                               B.shaper.readScaled (lane<1> (h), lowB, highB, scaleB));
            c = _mm_sub_ps (c, dcBlock.step (c));
            c = tone.step (c);
            const __m128 y = _mm_mul_ps (toFloat (_mm_add_pd (toDouble (_mm_mul_ps (c, dRatio)), _mm_mul_pd (sRatio, toDouble (s)))), outGain);
            _mm_store_ss (a + i, y);
            _mm_store_ss (b + i, _mm_shuffle_ps (y, y, 1));
        }
    }

#if SUBKARN_PAIR_WIDE
    if constexpr (quad)
    {
        subResonators.keepInto<false> (r1);
        subResonators.keepInto<true> (r2);
    }
#endif
    input.keep (A.inputFilter, B.inputFilter);
    div0.keep (A.dividerFilters[0], B.dividerFilters[0]);
    div1.keep (A.dividerFilters[1], B.dividerFilters[1]);
    div2.keep (A.dividerFilters[2], B.dividerFilters[2]);
    tracking.keep (A.trackingFilter, B.trackingFilter);
    if constexpr (C != OctaveVoice::circuitRawSynth && C != OctaveVoice::circuitPoly)
        subs.keep (A.oct1Filter, B.oct1Filter);
    if constexpr (C != OctaveVoice::circuitOctaFilter && C != OctaveVoice::circuitDrive)
        subs.keep<true> (A.oct2Filter, B.oct2Filter);
    if constexpr (C == OctaveVoice::circuitDefault || C == OctaveVoice::circuitEnvSynth
                  || C == OctaveVoice::circuitOctaFilter || C == OctaveVoice::circuitDrive)
        r1.keep (A.oct1Resonator, B.oct1Resonator);
    if constexpr (C != OctaveVoice::circuitDrive && C != OctaveVoice::circuitPoly)
        r2.keep (A.oct2Resonator, B.oct2Resonator);
    if constexpr (C == OctaveVoice::circuitDrive)
    {
        pre.keep (A.drivePreHighPass, B.drivePreHighPass);
        lowPass.keep (A.driveLowPass, B.driveLowPass);
        highPass.keep (A.driveHighPass, B.driveHighPass);
        dcBlock.keep (A.driveDcBlock, B.driveDcBlock);
        tone.keep (A.driveToneLowPass, B.driveToneLowPass);
    }
    const int aboveBits = _mm_movemask_ps (above);
    A.aboveThreshold = (aboveBits & 1) != 0;
    B.aboveThreshold = (aboveBits & 2) != 0;
    A.divider1 = (d1 & 1) != 0;
    B.divider1 = (d1 & 2) != 0;
    A.divider1Previous = (d1Previous & 1) != 0;
    B.divider1Previous = (d1Previous & 2) != 0;
    A.divider2 = (d2 & 1) != 0;
    B.divider2 = (d2 & 2) != 0;
}
