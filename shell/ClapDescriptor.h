#pragma once

#include "shell/ClapHeaders.h"

#include <cstdint>

namespace subkarn::clap
{
extern const clap_plugin_descriptor_t descriptor;

// Host-visible parameter id: the 31-multiplier string hash of the
// identifier over its code points, wrapping in 32 bits. Host projects store
// automation against these, so the identifiers must never change.
std::uint32_t parameterIdFor (const char* identifierUtf8) noexcept;
} // namespace subkarn::clap
