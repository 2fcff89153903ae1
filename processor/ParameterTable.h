#pragma once

// The ten parameters and the seven circuits, each fact written once: the
// processor builds its parameters from this table, the editor, the renderer
// and the tests read it, and the two rules every part must agree on (which
// circuit a value selects, when a switch is on) live here too.
//
// Host projects store automation against the CLAP ids derived from the
// identifiers, and documents store values under the names with their spaces
// removed, so neither may ever change. Plain C++: the engine and the tools
// read it without JUCE.

#include <algorithm>
#include <array>
#include <cmath>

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

enum class ParameterKind
{
    continuous, // a number in its unit
    onOff, // two steps, shown as "Off" and "On"
    circuit // a step per circuit index, shown as the circuit's name
};

struct ParameterInfo
{
    ParameterIndex index;
    const char* identifier;
    const char* name;
    float minimum, maximum, defaultReal; // real units, linear range
    const char* unit; // appended to the value's text
    ParameterKind kind;
    bool randomizable; // the preset bar's randomize may change it

    // What a host sees: 0 for continuous, else the number of steps of the
    // whole range (the circuit range has room for 25, seven exist).
    constexpr int steps() const noexcept
    {
        return kind == ParameterKind::continuous ? 0 : static_cast<int> (maximum - minimum) + 1;
    }
};

constexpr std::array<ParameterInfo, numParameters> parameterTable { {
    { hqIndex, "HQ", "HQ", 0.0f, 1.0f, 0.0f, "", ParameterKind::onOff, false },
    { powerIndex, "POWER", "Power", 0.0f, 1.0f, 1.0f, "", ParameterKind::onOff, false },
    { dryIndex, "DRY", "Dry", 0.0f, 100.0f, 50.0f, "%", ParameterKind::continuous, true },
    { oct1Index, "OCT1", "Oct1", 0.0f, 100.0f, 50.0f, "%", ParameterKind::continuous, true },
    { oct2Index, "OCT2", "Oct2", 0.0f, 100.0f, 50.0f, "%", ParameterKind::continuous, true },
    { trackingIndex, "TRK", "Tracking", 0.0f, 100.0f, 0.0f, "%", ParameterKind::continuous, false },
    { inputGainIndex, "IGAIN", "Input Gain", -24.0f, 24.0f, 0.0f, "dB", ParameterKind::continuous, false },
    { outputGainIndex, "OGAIN", "Output Gain", -24.0f, 24.0f, 0.0f, "dB", ParameterKind::continuous, false },
    { mixIndex, "MIX", "Mix", 0.0f, 100.0f, 100.0f, "%", ParameterKind::continuous, false },
    { circuitTypeIndex, "MODS", "Circuit Type", 0.0f, 24.0f, 0.0f, "", ParameterKind::circuit, true },
} };

// Whether the user can lock a parameter against preset changes: every one
// with a control menu on the pedal. HQ is no part of a preset, and the
// circuit menu has no lock.
constexpr bool isLockable (int index) noexcept
{
    return index > hqIndex && index < numParameters && index != circuitTypeIndex;
}

constexpr bool tableIsInIndexOrder()
{
    for (int i = 0; i < numParameters; ++i)
        if (parameterTable[static_cast<size_t> (i)].index != i)
            return false;
    return true;
}
static_assert (tableIsInIndexOrder(), "a parameter's index is its row in the table");

//==============================================================================
// The switches (HQ, POWER): off at exactly 0, on at any other value. The
// engine, the value text and the editor's buttons all ask this.
constexpr const char* offText = "Off";
constexpr const char* onText = "On";

constexpr bool isSwitchOn (float normalised) noexcept { return normalised != 0.0f; }

//==============================================================================
// The circuits, by index. The plates are the labels the pedal shows beside
// the knobs for each circuit: SQUARE 1 over OCT 1, and one of three pictures
// over OCT 2.
enum class SecondPlate
{
    square2,
    filterEnvelope,
    drive,
    unchanged // keeps whichever picture it showed before
};

struct CircuitInfo
{
    const char* name;
    bool randomizable; // randomize may pick it
    bool firstPlateShown;
    SecondPlate secondPlate;
    bool secondPlateShown;
};

constexpr std::array<CircuitInfo, 7> circuitTable { {
    { "Default", true, false, SecondPlate::square2, false },
    { "Synth", true, true, SecondPlate::square2, false },
    { "Raw Synth", true, true, SecondPlate::square2, true },
    { "Env Synth", true, true, SecondPlate::filterEnvelope, true },
    { "Octa Filter", true, false, SecondPlate::filterEnvelope, true },
    { "Drive", true, false, SecondPlate::drive, true },
    // A random jump into the polyphonic shifter rarely sounds like the
    // other circuits.
    { "Poly", false, false, SecondPlate::unchanged, false },
} };

constexpr int numCircuits = static_cast<int> (circuitTable.size());
constexpr int maxCircuitIndex = numCircuits - 1;

constexpr int numRandomCircuits()
{
    int n = 0;
    for (const auto& c : circuitTable)
        n += c.randomizable ? 1 : 0;
    return n;
}
constexpr bool randomCircuitsComeFirst()
{
    for (int i = 0; i < numCircuits; ++i)
        if (circuitTable[static_cast<size_t> (i)].randomizable != (i < numRandomCircuits()))
            return false;
    return true;
}
static_assert (randomCircuitsComeFirst(), "randomize picks an index below numRandomCircuits()");

// Name of the circuit with this index, or an empty string for an index that
// no circuit has (for example before the first refresh).
constexpr const char* circuitName (int index) noexcept
{
    return index >= 0 && index < numCircuits ? circuitTable[static_cast<size_t> (index)].name : "";
}

// The highest normalised value the circuit parameter takes: only the
// circuits that exist are reachable, whatever a host sends.
constexpr float circuitValueCap()
{
    const auto& info = parameterTable[circuitTypeIndex];
    return static_cast<float> (maxCircuitIndex) / (info.maximum - info.minimum);
}

// The normalised value that selects a circuit.
constexpr float valueForCircuit (int index) noexcept
{
    const auto& info = parameterTable[circuitTypeIndex];
    return (static_cast<float> (std::clamp (index, 0, maxCircuitIndex)) - info.minimum) / (info.maximum - info.minimum);
}

// The circuit a normalised value selects: capped as the parameter stores
// it, then the nearest step (ties to the even step). The engine, the text,
// the menu and the plates all take this one answer, so a value between two
// steps (a host's automation ramp) never shows one circuit and plays
// another.
inline int circuitForValue (float normalised) noexcept
{
    if (! std::isfinite (normalised))
        normalised = 0.0f;
    const auto& info = parameterTable[circuitTypeIndex];
    const auto proportion = std::clamp (std::min (normalised, circuitValueCap()), 0.0f, 1.0f);
    const auto real = info.minimum + (info.maximum - info.minimum) * proportion;
    return std::clamp (static_cast<int> (std::nearbyint (real)), 0, maxCircuitIndex);
}
} // namespace subkarn
