#pragma once

// What the preset library needs of the instance it serves, and which sound
// that instance plays: the loaded preset. The processor is the one target;
// the preset bar, the window, the host's preset browser and the state
// document all read and change the loaded preset through the verbs below,
// on the message thread only, so no side path can leave the bar naming a
// preset that is not what sounds.

#include <juce_core/juce_core.h>

namespace quorvia
{

/** Which sound is loaded. */
struct LoadedPreset
{
    /** Where it came from, inside the presets tree or anywhere else; an
        invalid File when no preset file was loaded. */
    juce::File file;
    /** What the preset bar shows; empty shows the placeholder. */
    juce::String name;
    /** The sound was changed since the preset was loaded or saved. */
    bool modified = false;

    bool operator== (const LoadedPreset& other) const
    {
        return file == other.file && name == other.name && modified == other.modified;
    }
    bool operator!= (const LoadedPreset& other) const { return ! operator== (other); }
};

class PresetTarget
{
public:
    virtual ~PresetTarget() = default;

    /** Adds the preset fields (never the host-only ones: window size, HQ,
        the loaded preset) to an element already tagged as a preset. */
    virtual void writePresetDocument (juce::XmlElement& element) = 0;

    /** Applies a preset document's values, locks respected. */
    virtual void applyPresetDocument (const juce::XmlElement& element) = 0;

    /** New random values for what randomize may change. */
    virtual void randomizeParameters (juce::Random& generator) = 0;

    //==========================================================================
    /** Who asked for a preset to be loaded: the plug-in's own preset bar, or
        the host (its preset browser), which needs no telling. */
    enum class LoadedBy
    {
        plugIn,
        host
    };

    /** Told of every preset the plug-in loaded by itself, so a host's preset
        browser can show it. */
    class PresetLoadListener
    {
    public:
        virtual ~PresetLoadListener() = default;
        virtual void presetLoadedByPlugIn (const juce::File& file) = 0;
    };

    const LoadedPreset& loadedPreset() const noexcept { return loaded; }

    /** Counts every change of the loaded preset; the window compares it to
        know when to show the preset again. */
    int loadedPresetRevision() const noexcept { return revision; }

    /** Reads and applies a preset file; it becomes the loaded preset, not
        modified, named after the file. Loading the loaded preset again reads
        its file again. Empty when it was loaded; otherwise why not, and
        nothing changed (sound, name, mark). */
    juce::String loadPreset (const juce::File& file, LoadedBy by = LoadedBy::plugIn);

    /** Reset: loads the loaded preset's file again, dropping the edits.
        Empty when done; otherwise why not (no file, the file is gone or
        unreadable), and nothing changed. */
    juce::String reloadPreset();

    /** The user changed the sound (not HQ, which no preset carries). */
    void soundEdited();

    /** The sound was saved to this file, which is now the loaded preset. */
    void presetSaved (const juce::File& file);

    /** Replaces the whole record: a host restoring its state, the initial
        preset, a fresh start. */
    void setLoadedPreset (const LoadedPreset& preset);

    void setPresetLoadListener (PresetLoadListener* listener) noexcept { loadListener = listener; }

private:
    LoadedPreset loaded;
    int revision = 0;
    PresetLoadListener* loadListener = nullptr;
};

} // namespace quorvia
