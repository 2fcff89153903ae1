#pragma once

// What the preset bar asks of the user and the desktop: a file to save to,
// a yes/no confirmation, showing a folder. The window uses the native
// implementation; tests answer with their own.

#include <juce_core/juce_core.h>

#include <optional>

namespace quorvia
{

class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** A file to save to, or nothing when the user cancelled. */
    virtual std::optional<juce::File> chooseSaveFile (const juce::String& title, const juce::File& initialLocation,
                                                      const juce::String& filePattern) = 0;

    /** True when the user confirmed with OK. */
    virtual bool confirm (const juce::String& title, const juce::String& message) = 0;

    /** Shows the folder in the system's file browser. */
    virtual void revealFolder (const juce::File& folder) = 0;
};

/** The platform's own dialogs, run modally on the message thread. */
class NativePresetDialogs final : public PresetDialogs
{
public:
    std::optional<juce::File> chooseSaveFile (const juce::String& title, const juce::File& initialLocation,
                                              const juce::String& filePattern) override;
    bool confirm (const juce::String& title, const juce::String& message) override;
    void revealFolder (const juce::File& folder) override;
};

} // namespace quorvia
