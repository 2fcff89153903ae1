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

// Hands `xml` to the processor the way a host restores its state.
inline void restoreHostState (SubkarnAudioProcessor& p, const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

inline juce::String stateText (SubkarnAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (block.getSize()) - 9);
}
} // namespace subkarn::test
