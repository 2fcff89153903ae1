#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace subkarn
{
// Fixed-capacity single-producer / single-consumer ring. Neither side
// allocates or blocks, so either side may be the audio thread. One slot stays
// empty to tell full from empty.
template <typename T, std::size_t Capacity>
class SpscQueue
{
    static_assert (Capacity >= 2, "one slot is always kept free");

public:
    bool push (const T& item) noexcept
    {
        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto next = (w + 1) % Capacity;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;
        items[w] = item;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    bool pop (T& item) noexcept
    {
        const auto r = readIndex.load (std::memory_order_relaxed);
        if (r == writeIndex.load (std::memory_order_acquire))
            return false;
        item = items[r];
        readIndex.store ((r + 1) % Capacity, std::memory_order_release);
        return true;
    }

    bool empty() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> items {};
    std::atomic<std::size_t> writeIndex { 0 };
    std::atomic<std::size_t> readIndex { 0 };
};
} // namespace subkarn
