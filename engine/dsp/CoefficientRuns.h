#pragma once

// Filter coefficients for a run of cutoffs, one set per sample, with the
// fast prewarp tangent: the very values a filter's own per-sample update
// would give, worked out several at a time (two in SSE2 registers, four in
// AVX ones where the machine has them).
namespace subkarn::dsp
{
// A low-pass state-variable filter with damping k = 1 / q at each cutoff
// (Hz, already limited by the caller): a1, a2, a3 as
// StateVariableFilter::updateCutoffCoefficients makes them.
void stateVariableCoefficientsRun (const double* cutoffs, int numSamples, double piOverSampleRate, double k,
                                   double* a1, double* a2, double* a3) noexcept;

// A one-pole at each cutoff (Hz, not yet clamped): the cutoff clamped to
// 1e-6 ... limit, then g and G as OnePoleFilter::setCutoff<FastTangent>
// makes them.
void onePoleGainsRun (const float* cutoffs, int numSamples, float limit, double piOverSampleRate, float* g,
                      float* G) noexcept;
} // namespace subkarn::dsp
