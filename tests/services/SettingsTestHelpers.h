#pragma once

// A scratch folder under the system's temporary folder for one test, and a
// guard that points every store built without an explicit root at it, so
// that nothing under test can reach the real home folder or /opt.

#include "services/QV_PluginSettings.h"

#include <juce_core/juce_core.h>

namespace subkarn::testing
{
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("subkarn-services-test", {}, false))
    {
        folder.createDirectory();
        QV_PluginSettings::setSharedFolderOverride (folder);
    }

    ~ScratchFolder()
    {
        QV_PluginSettings::setSharedFolderOverride ({});
        folder.deleteRecursively (false);
    }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& root() const { return folder; }
    juce::File settingsFolder() const { return folder.getChildFile ("Quorvia/Settings"); }
    juce::File settingsDocument() const { return settingsFolder().getChildFile ("Subkarn.qvs"); }
    juce::File presetsFolder() const { return folder.getChildFile ("Quorvia/Presets/Subkarn"); }

    // Writes text (and creates its folders).
    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

private:
    juce::File folder;
};
} // namespace subkarn::testing
