#pragma once

// What the settings window asks of the user: a folder, and a message to
// read. As with the preset bar, answers come through callbacks, so nothing
// waits in a loop of its own inside the host; the tests answer with their
// own implementation.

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

class SettingsDialogs
{
public:
    virtual ~SettingsDialogs() = default;

    /** Asks for a folder; the answer is nothing when the user cancelled. */
    virtual void chooseFolder (const juce::String& title, const juce::File& initialLocation,
                               std::function<void (std::optional<juce::File>)> whenChosen) = 0;

    /** A message with an OK button. */
    virtual void tell (const juce::String& title, const juce::String& message) = 0;

    /** The same, for something that went wrong. */
    virtual void warn (const juce::String& title, const juce::String& message) = 0;
};

/** JUCE's folder chooser (the platform's own where JUCE has one) and alert
    box, both shown without a modal loop and closed unanswered when this
    object goes. */
class NativeSettingsDialogs final : public SettingsDialogs
{
public:
    /** Messages are centred on `associated` (the editor) while it is on
        screen. */
    explicit NativeSettingsDialogs (juce::Component* associated = nullptr);
    ~NativeSettingsDialogs() override;

    void chooseFolder (const juce::String& title, const juce::File& initialLocation,
                       std::function<void (std::optional<juce::File>)> whenChosen) override;
    void tell (const juce::String& title, const juce::String& message) override;
    void warn (const juce::String& title, const juce::String& message) override;

    AsyncFileChooser& getChooser() noexcept { return *chooser; }
    AsyncMessageBox& getMessageBox() noexcept { return *message; }

private:
    juce::Component* associated;
    std::unique_ptr<AsyncFileChooser> chooser;
    std::unique_ptr<AsyncMessageBox> message;
};

} // namespace quorvia
