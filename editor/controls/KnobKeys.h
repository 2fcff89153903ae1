#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The keys that turn a focused knob: the arrows by a hundredth of its
// range, Page Up and Page Down by a tenth, Home and End to its ends; with
// Shift held the arrows and Page keys go ten times finer, as Shift makes a
// drag or the wheel. Each press is one gesture, so a host records it as
// one change like a drag.
namespace quorvia::knobKeys
{
// The value `key` moves a knob at `proportion` (0 to 1) to, as a
// proportion; no value when the key does not turn knobs.
std::optional<double> proportionAfter (const juce::KeyPress& key, double proportion);

// Turns the knob for `key`; true when the key is a knob key (even at an
// end, where nothing changes and nothing is sent).
bool turn (juce::Slider& knob, const juce::KeyPress& key);
} // namespace quorvia::knobKeys
