// subkarn-presets: writes the factory presets with the plug-in's own state
// writer, in the preset-file format the preset library saves.
//
//   subkarn-presets FOLDER      writes FOLDER/Factory/<name>.qvp

#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetFiles.h"
#include "tools/presets/FactoryPresets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void set (QV_NewFloatParameter& p, float real)
{
    p.setValue (p.range.convertTo0to1 (real));
}

bool writePreset (SubkarnAudioProcessor& processor, const subkarn::presets::FactoryPreset& preset, const juce::File& folder)
{
    set (*processor.powerParameter, preset.power ? 1.0f : 0.0f);
    set (*processor.dryParameter, preset.dry);
    set (*processor.oct1Parameter, preset.oct1);
    set (*processor.oct2Parameter, preset.oct2);
    set (*processor.trackingParameter, preset.tracking);
    set (*processor.inputGainParameter, preset.inputGain);
    set (*processor.outputGainParameter, preset.outputGain);
    set (*processor.mixParameter, preset.mix);
    set (*processor.circuitParameter, static_cast<float> (preset.circuit));

    // As the preset library saves: the name matches the file, and no
    // host-only attributes.
    return quorvia::writePresetFile (processor, folder.getChildFile (juce::String (preset.name) + ".qvp"));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: subkarn-presets FOLDER   (writes FOLDER/Factory/*.qvp)\n");
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("Factory");

    // A new processor reads the user's settings and their "00 - INIT", and
    // copies in the factory presets of a system-wide install: a private
    // data folder, and no system one, keep the generator from using or
    // touching any of them.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("subkarn-presets", {}, false);
    if (! scratch.createDirectory() || ::setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1) != 0
        || ::setenv ("XDG_DATA_DIRS", scratch.getFullPathName().toRawUTF8(), 1) != 0)
    {
        std::fprintf (stderr, "subkarn-presets: cannot create a scratch folder\n");
        return 1;
    }

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        if (! folder.createDirectory())
        {
            std::fprintf (stderr, "subkarn-presets: cannot create %s\n", folder.getFullPathName().toRawUTF8());
            scratch.deleteRecursively();
            return 1;
        }

        // Presets that were renamed or dropped must not linger.
        juce::StringArray names;
        for (const auto& preset : subkarn::presets::factoryPresets)
            names.add (juce::String (preset.name) + ".qvp");
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "*.qvp"))
            if (! names.contains (old.getFileName()))
                old.deleteFile();

        SubkarnAudioProcessor processor;
        for (const auto& preset : subkarn::presets::factoryPresets)
            if (! writePreset (processor, preset, folder))
            {
                std::fprintf (stderr, "subkarn-presets: cannot write %s.qvp in %s\n", preset.name,
                              folder.getFullPathName().toRawUTF8());
                ++failures;
            }
    }
    scratch.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
