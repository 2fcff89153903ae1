#pragma once

// A file chooser that never runs a modal loop: it is launched, the call
// returns at once, and the answer arrives later through a callback on the
// message thread. A plug-in must not spin a loop of its own inside the
// host's callback, so every chooser of the editor goes through this.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvia
{

class AsyncFileChooser
{
public:
    AsyncFileChooser() = default;
    /** Closes a chooser that is still open; its question stays unanswered. */
    ~AsyncFileChooser();

    /** Shows a chooser (JUCE's FileBrowserComponent flags) and returns. The
        answer is the chosen file or folder, or nothing when the user
        cancelled. While one chooser is open a second request is answered
        "cancelled" at once: there is one dialog per owner. */
    void open (const juce::String& title, const juce::File& initialLocation, const juce::String& filePattern,
               int browserFlags, std::function<void (std::optional<juce::File>)> whenChosen);

    bool isOpen() const noexcept { return waiting; }

    /** Closes the chooser without an answer. */
    void close();

private:
    std::unique_ptr<juce::FileChooser> chooser;
    bool waiting = false;

    JUCE_DECLARE_NON_COPYABLE (AsyncFileChooser)
};

} // namespace quorvia
