#pragma once

// What the preset bar asks of the user and the desktop: a file to save to,
// a yes/no confirmation, showing a folder. Inside a host nothing may wait
// for the user in a loop of its own, so every question is answered through
// a callback: later, once the user has answered, or at once (the tests'
// implementation). A question whose dialog is closed without an answer -
// the editor closing, say - is answered "cancelled" or not at all; the
// caller must cope with both.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>

namespace juce
{
class Component;
}

namespace quorvia
{

class AsyncFileChooser;
class AsyncMessageBox;
class DesktopOpenReport;

class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** Asks for a file to save to; the answer is nothing when the user
        cancelled. */
    virtual void chooseSaveFile (const juce::String& title, const juce::File& initialLocation,
                                 const juce::String& filePattern,
                                 std::function<void (std::optional<juce::File>)> whenChosen) = 0;

    /** An OK/Cancel question; the answer is true for OK. */
    virtual void confirm (const juce::String& title, const juce::String& message,
                          std::function<void (bool)> whenAnswered) = 0;

    /** Shows the folder in the system's file browser. */
    virtual void revealFolder (const juce::File& folder) = 0;

    /** Tells the user something went wrong; nothing waits for the answer. */
    virtual void warn (const juce::String& title, const juce::String& message) = 0;
};

/** The dialogs of the desktop: JUCE's file chooser (the platform's own where
    JUCE has one) and an OK/Cancel alert box, both shown without a modal loop.
    Dialogs still open when this object goes are closed unanswered. */
class NativePresetDialogs final : public PresetDialogs
{
public:
    /** The alert boxes are centred on `associated` while it is on screen. */
    explicit NativePresetDialogs (juce::Component* associated = nullptr);
    ~NativePresetDialogs() override;

    void chooseSaveFile (const juce::String& title, const juce::File& initialLocation, const juce::String& filePattern,
                         std::function<void (std::optional<juce::File>)> whenChosen) override;
    void confirm (const juce::String& title, const juce::String& message,
                  std::function<void (bool)> whenAnswered) override;
    void revealFolder (const juce::File& folder) override;
    void warn (const juce::String& title, const juce::String& message) override;

    /** A name typed without the pattern's extension gets it, as the native
        save dialogs of other platforms do: a preset saved as "Bass" must
        appear in the menu as Bass, not be left out as a file without
        ".qvp". Other names are returned as they are. */
    static juce::File withPatternExtension (const juce::File& chosen, const juce::String& filePattern);

private:
    juce::Component* associated;
    std::unique_ptr<AsyncFileChooser> chooser;
    std::unique_ptr<AsyncMessageBox> question;
    std::unique_ptr<AsyncMessageBox> overwriteQuestion;
    std::unique_ptr<AsyncMessageBox> warning;
    std::unique_ptr<DesktopOpenReport> desktop;
};

} // namespace quorvia
