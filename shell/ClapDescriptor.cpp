/*
 * Defines the CLAP descriptor that the plug-in factory hands to hosts, and the hash that turns
 * parameter identifiers into host ids.
 */
#include "shell/ClapDescriptor.h"

#include <juce_core/juce_core.h>

namespace subkarn::clap
{
namespace
{
const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_PITCH_SHIFTER, nullptr };
}

const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION_INIT,
    "com.quorvia.subkarn",
    "Subkarn",
    "Quorvia",
    "",
    "https://www.quorvia.com/",
    "https://www.quorvia.com/",
    "1.2",
    "",
    features,
};

std::uint32_t parameterIdFor (const char* identifierUtf8) noexcept
{
    std::uint32_t h = 0;
    // Worked case: "ab" gives 31*97+98 = 3105, and an empty identifier gives 0.
    for (auto p = juce::CharPointer_UTF8 (identifierUtf8); ! p.isEmpty();)
        h = 31u * h + static_cast<std::uint32_t> (p.getAndAdvance());
    return h;
}
} // namespace subkarn::clap
