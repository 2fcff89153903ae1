#pragma once

// Run-time choice of the wider vector paths. Every x86-64 processor has
// SSE2, so that is what the engine is built for; where the processor and the
// system also support AVX (256-bit registers), a few hot loops take an AVX
// path instead, with the very same results.
namespace subkarn::dsp
{
// Whether this machine can run AVX code (asked once).
bool machineHasAvx() noexcept;

// Whether the AVX paths are in use: by default exactly where the machine has
// AVX. Tests switch them off to check the SSE2 paths on the same machine.
bool wideVectorsEnabled() noexcept;
void enableWideVectors (bool enable) noexcept; // stays off without AVX
} // namespace subkarn::dsp
