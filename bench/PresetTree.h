#pragma once

// A presets tree as a big library in use looks: 5000 presets in 250
// folders, ten of them reached through links (a synced folder, say). Made
// in a temporary folder for a benchmark's run and removed after it.

#include <juce_core/juce_core.h>

namespace subkarn::bench
{
// 48 banks with 4 sub-folders each (240 folders) in the presets folder and
// 2 more banks (10 folders) elsewhere, linked in; 20 presets per folder.
// Every folder's time is an hour old, as in a library in use: the menu
// trusts a time only once the file system's clock has moved past it.
struct PresetTree
{
    static constexpr int presetCount = 5000;

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("subkarn-preset-bench", {}, false);

    PresetTree()
    {
        const juce::String preset ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"x\"/>\r\n");
        juce::Array<juce::File> folders;
        for (int bank = 1; bank <= 50; ++bank)
        {
            const bool linked = bank > 48;
            const auto bankFolder = (linked ? root.getChildFile ("Cloud") : presets()).getChildFile ("Bank " + juce::String (bank));
            for (int sub = 0; sub <= 4; ++sub)
            {
                const auto folder = sub == 0 ? bankFolder : bankFolder.getChildFile ("Set " + juce::String (sub));
                folder.createDirectory();
                folders.add (folder);
                for (int p = 1; p <= 20; ++p)
                    folder.getChildFile ("Sound " + juce::String (p) + ".qvp").replaceWithText (preset);
            }
            if (linked)
                bankFolder.createSymbolicLink (presets().getChildFile (bankFolder.getFileName()), true);
        }
        folders.add (presets());
        const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        for (const auto& folder : folders)
            folder.setLastModificationTime (hourAgo);
    }

    ~PresetTree() { root.deleteRecursively(); }

    juce::File presets() const { return root.getChildFile ("Quorvia/Presets/Subkarn"); }
};

} // namespace subkarn::bench
