#pragma once

#include "processor/SubkarnAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace subkarn::test
{
// Points the plug-in's shared folders at a fresh temporary root, so tests
// never read or write the real user's settings and presets.
inline void isolateSharedFolders()
{
    static const auto root = juce::File::createTempFile ("subkarn-core-tests");
    root.createDirectory();
    setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
}

inline std::unique_ptr<SubkarnAudioProcessor> makeProcessor()
{
    return std::make_unique<SubkarnAudioProcessor>();
}

inline juce::String stateText (SubkarnAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (block.getSize()) - 9);
}
} // namespace subkarn::test
