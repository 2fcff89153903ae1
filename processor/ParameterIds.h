#pragma once

// Parameter identities. Host projects store automation against the CLAP ids
// derived from these identifiers and documents store values under the names
// with spaces removed, so neither may ever change.

namespace subkarn
{
enum ParameterIndex : int
{
    hqIndex = 0,
    powerIndex,
    dryIndex,
    oct1Index,
    oct2Index,
    trackingIndex,
    inputGainIndex,
    outputGainIndex,
    mixIndex,
    circuitTypeIndex,
    numParameters
};

constexpr int maxParameterSlots = 100; // size of the lock tables

constexpr int numCircuits = 7;
constexpr const char* circuitDisplayNames[numCircuits] = {
    "Default", "Synth", "Raw Synth", "Env Synth", "Octa Filter", "Drive", "Poly"
};

// Name of the circuit with this index, or an empty string for an index that
// no circuit has (for example before the first refresh).
inline const char* circuitDisplayName (int index) noexcept
{
    return index >= 0 && index < numCircuits ? circuitDisplayNames[index] : "";
}
} // namespace subkarn
