#pragma once

// A processor whose host state can be refused says why, so a plug-in format
// that lets a host know (CLAP's state load returns false and can log) does
// not report a document it ignored as restored.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace subkarn
{
/** The largest host state any reader takes; a real one is far smaller. */
constexpr std::size_t maxHostStateBytes = 16u << 20;

class HostStateRestore
{
public:
    virtual ~HostStateRestore() = default;

    /** Applies a state the host saved. Empty when it was applied; otherwise
        why it was refused, and the instance's sound is untouched. */
    virtual juce::String restoreHostState (const void* data, std::size_t size) = 0;
};
} // namespace subkarn
