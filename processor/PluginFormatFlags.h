#pragma once

#include <atomic>
#include <cstdint>

namespace subkarn
{
// Process-wide marker that a format wrapper raises around the construction
// of a processor, so the processor knows during its own constructor which
// format it is being built for.
struct PluginFormatFlags
{
    static inline std::atomic<bool> buildingClap { false };
    static inline std::atomic<std::uint32_t> clapVersionMajor { 0 };
    static inline std::atomic<std::uint32_t> clapVersionMinor { 0 };
    static inline std::atomic<std::uint32_t> clapVersionRevision { 0 };

    PluginFormatFlags() noexcept
        : isClap (buildingClap.load()),
          versionMajor (clapVersionMajor.load()),
          versionMinor (clapVersionMinor.load()),
          versionRevision (clapVersionRevision.load())
    {
    }

    const bool isClap;
    const std::uint32_t versionMajor, versionMinor, versionRevision;
};
} // namespace subkarn
