// The engine prepares and switches voices on the audio thread (HQ toggles,
// circuit changes, NaN recovery), so those paths must not allocate once the
// voice has been sized. A replaced global operator new counts allocations.
#include "engine/dsp/OctaveVoice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long> allocationCount { 0 };
}

void* operator new (std::size_t size)
{
    allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace
{
long allocationsDuring (const std::function<void()>& work)
{
    const long before = allocationCount.load();
    work();
    return allocationCount.load() - before;
}
} // namespace

TEST (VoiceAllocation, ReservedVoicePreparesAndSwitchesWithoutAllocating)
{
    OctaveVoice voice;
    voice.reserveForSampleRate (96000.0);
    voice.prepare (48000.0);
    std::vector<float> block (512, 0.25f);

    const long count = allocationsDuring ([&] {
        voice.prepare (96000.0);
        voice.setCircuit (OctaveVoice::circuitPoly);
        voice.processBlock (block.data(), 512, 1.0f, 1.0f);
        voice.prepare (44100.0);
        voice.setCircuit (OctaveVoice::circuitDrive);
        voice.processBlock (block.data(), 512, 1.0f, 1.0f);
        voice.prepare (96000.0);
        voice.recoverFromNonFinite();
    });
    EXPECT_EQ (count, 0);
    EXPECT_EQ (voice.poly2.buffer.size(), 2u * 19200u);
}

TEST (VoiceAllocation, PreparingAtALowerRateReusesTheStorage)
{
    OctaveVoice voice;
    voice.prepare (96000.0);
    EXPECT_EQ (allocationsDuring ([&] { voice.prepare (48000.0); }), 0);
    EXPECT_EQ (allocationsDuring ([&] { voice.prepare (96000.0); }), 0);
    EXPECT_EQ (voice.poly1.buffer.size(), 2u * 9600u);
}
