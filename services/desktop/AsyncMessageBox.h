#pragma once

// A message or OK/Cancel box that never runs a modal loop: the box is
// modal for the user (in front, blocking the editor's clicks) but the call
// returns at once and the answer arrives through a callback on the message
// thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorvia
{

class AsyncMessageBox
{
public:
    AsyncMessageBox() = default;
    /** Closes a box that is still open; its question stays unanswered. */
    ~AsyncMessageBox();

    /** An OK/Cancel question: the answer is true for OK. While a box is
        open a second request is answered false at once. The box is centred
        on the window `associated` lies in, while that is on screen. */
    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associated, std::function<void (bool)> whenAnswered,
                      const juce::String& okText = "OK");

    /** A message with one OK button; `whenClosed` runs once it is closed. A
        message while a box is open replaces nothing and is not shown. */
    void tell (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
               juce::Component* associated, std::function<void()> whenClosed = {});

    bool isOpen() const noexcept { return window != nullptr; }
    juce::AlertWindow* getWindow() const noexcept { return window.getComponent(); }

    /** Closes the box without an answer. */
    void close();

private:
    bool show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
               const juce::StringArray& buttons, juce::Component* associated, std::function<void (int)> whenClosed);

    juce::Component::SafePointer<juce::AlertWindow> window;
    // Answers reach the caller only while this object lives.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (AsyncMessageBox)
};

} // namespace quorvia
