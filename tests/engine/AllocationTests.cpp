// The audio thread must not allocate: not in steady state, not when the
// circuit changes, not when HQ is switched (a full set-up at the new rate),
// not when it recovers from a NaN. The global allocation functions are
// replaced here and count what the test thread allocates while it plays the
// audio thread. Without a sanitizer, malloc and friends are counted too
// (JUCE's buffers allocate through them, not through operator new).
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{
thread_local bool countingThisThread = false;
std::atomic<long> allocations { 0 };

inline void noteAllocation() noexcept
{
    if (countingThisThread)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    void* p = nullptr;
    if (posix_memalign (&p, a, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
// glibc lets a program interpose malloc and reach the real one by these names.
extern "C" {
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}
}
#endif

using namespace subkarn::enginetest;

namespace
{
// Processes `blocks` blocks and returns how many allocations the processing
// thread made meanwhile. `between` runs before each block, outside the count
// (it plays the host changing parameters from another thread).
long allocationsWhileProcessing (SubkarnAudioProcessor& p, int blocks, int blockSize,
                                 const std::function<void (int)>& between = {},
                                 const std::function<void (juce::AudioBuffer<float>&, int)>& fill = {})
{
    const int channels = p.getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    long position = 0;
    long counted = 0;
    for (int b = 0; b < blocks; ++b)
    {
        if (between)
            between (b);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (static_cast<float> (2.0 * pi * 110.0 * static_cast<double> (position + i) / 48000.0)));
        if (fill)
            fill (buffer, b);

        const long before = allocations.load();
        countingThisThread = true;
        p.processBlock (buffer, midi);
        countingThisThread = false;
        counted += allocations.load() - before;

        position += blockSize;
    }
    return counted;
}
} // namespace

TEST (AudioThreadAllocation, CounterSeesAllocations)
{
    countingThisThread = true;
    const long before = allocations.load();
    auto* v = new std::vector<float> (100);
    juce::HeapBlock<float> block (100);
    const long seen = allocations.load() - before;
    countingThisThread = false;
    delete v;
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && defined(__GLIBC__)
    EXPECT_GE (seen, 3);
#else
    EXPECT_GE (seen, 2);
#endif
}

TEST (AudioThreadAllocation, NoneInSteadyStateInAnyCircuit)
{
    for (const bool stereo : { true, false })
        for (const bool hq : { false, true })
            for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
            {
                auto p = makeProcessor ({ 48000.0, 256, stereo, hq, circuit });
                EXPECT_EQ (allocationsWhileProcessing (*p, 400, 256), 0)
                    << "circuit " << circuit << (hq ? " HQ" : "") << (stereo ? "" : " mono");
            }
}

TEST (AudioThreadAllocation, NoneWhenHqAndCircuitsAreSwitched)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const bool stereo : { true, false })
        {
            auto p = makeProcessor ({ rate, 512, stereo, false, 0 });
            const auto flip = [&] (int block) {
                // Far enough apart for the tracker to fill a window in between
                // (every set-up empties its ring).
                if (block % 40 == 3)
                    setParameter (*p, subkarn::hqIndex, p->parameter (subkarn::hqIndex).getValue() == 0.0f ? 1.0f : 0.0f);
                if (block % 5 == 1)
                    setReal (*p, subkarn::circuitTypeIndex, static_cast<float> ((block / 5) % subkarn::numCircuits));
                setParameter (*p, subkarn::oct2Index, static_cast<float> (block % 10) / 10.0f);
            };
            EXPECT_EQ (allocationsWhileProcessing (*p, 300, 512, flip), 0) << rate << (stereo ? "" : " mono");
            EXPECT_GT (p->tracker.analysisCount.load(), 0);
        }
}

TEST (AudioThreadAllocation, NoneWhenRecoveringFromNaN)
{
    for (const bool hq : { false, true })
    {
        auto p = makeProcessor ({ 48000.0, 256, true, hq, 6 });
        const auto poison = [] (juce::AudioBuffer<float>& b, int block) {
            if (block % 20 == 10)
                b.setSample (0, 17, std::numeric_limits<float>::quiet_NaN());
        };
        EXPECT_EQ (allocationsWhileProcessing (*p, 100, 256, {}, poison), 0);
    }
}

TEST (AudioThreadAllocation, NoneForBlocksLongerThanPrepared)
{
    auto p = makeProcessor ({ 48000.0, 128, true, true, 5 });
    EXPECT_EQ (allocationsWhileProcessing (*p, 50, 1000), 0);
}
