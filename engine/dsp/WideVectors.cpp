#include "engine/dsp/WideVectors.h"

#include <atomic>

namespace subkarn::dsp
{
namespace
{
bool detectAvx() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // GCC's check covers both the processor's flag and the system's saving
    // of the wide registers (XGETBV). The init call makes it safe this early.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

// Set when the library loads, so that the audio thread never runs a
// first-use guard.
const bool hasAvx = detectAvx();
std::atomic<bool> enabled { hasAvx };
} // namespace

bool machineHasAvx() noexcept
{
    return hasAvx;
}

bool wideVectorsEnabled() noexcept
{
    return enabled.load (std::memory_order_relaxed);
}

void enableWideVectors (bool enable) noexcept
{
    enabled.store (enable && hasAvx, std::memory_order_relaxed);
}
} // namespace subkarn::dsp
