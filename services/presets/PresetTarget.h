#pragma once

// What the preset library needs of the instance it serves, and no more: the
// preset's name and the menu entry it came from, the preset fields of the
// instance's document to write, a document to apply, and randomize. The
// processor is one; the library never sees the rest of it.

#include <juce_core/juce_core.h>

namespace quorvia
{

class PresetTarget
{
public:
    virtual ~PresetTarget() = default;

    /** Adds the preset fields (never the host-only ones: window size, HQ)
        to an element already tagged as a preset. */
    virtual void writePresetDocument (juce::XmlElement& element) = 0;

    /** Applies a preset document, locks respected. */
    virtual void applyPresetDocument (const juce::XmlElement& element) = 0;

    /** New random values for what randomize may change. */
    virtual void randomizeParameters (juce::Random& generator) = 0;

    /** Name of the preset last loaded or saved (may be empty). */
    juce::String presetName;
    /** Menu index of the preset last loaded through the menu. */
    float currentPresetIndex = 0.0f;

    /** The preset file loaded last by someone other than the preset bar
        (the host's own preset browser), and how many such loads there have
        been: the bar watches the count to show that preset. */
    juce::File presetLoadedElsewhere;
    int presetLoadsElsewhere = 0;
};

} // namespace quorvia
