#pragma once

// Opening a page or a folder on the desktop, and saying so when the desktop
// cannot: with no opener installed, or one that fails, the user would
// otherwise click and see nothing happen.

#include "services/desktop/AsyncMessageBox.h"
#include "services/desktop/DesktopOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quorvia
{

class DesktopOpenReport : private juce::Timer
{
public:
    /** The message boxes are centred on `associated` while it is on screen. */
    explicit DesktopOpenReport (juce::Component* associated = nullptr);
    /** Stops watching; openers already started run on. */
    ~DesktopOpenReport() override;

    /** Opens an http or https address in the browser. `what` names it for
        the message ("the online manual"). */
    void openWebAddress (const juce::String& what, const juce::String& address);

    /** Shows a folder in the file browser. */
    void revealFolder (const juce::String& what, const juce::File& folder);

    /** The box that tells of a failure, while it is open. */
    AsyncMessageBox& getMessageBox() noexcept { return messageBox; }

    /** The last failure told, as the box shows it. */
    const juce::String& getLastMessage() const noexcept { return lastMessage; }

    /** The message's texts, as the box shows them. */
    static juce::String titleFor (const juce::String& what);
    static juce::String messageFor (const juce::String& what, const juce::String& whereByHand, bool isFolder);

    /** How long an opener may take to fail before it counts as a success. */
    static constexpr int watchMs = 5000;

private:
    struct Pending
    {
        WatchedOpener run;
        juce::String what, where;
        bool isFolder;
    };

    void open (const juce::String& argument, const juce::String& what, const juce::String& where, bool isFolder);
    void tell (const juce::String& what, const juce::String& where, bool isFolder);
    void timerCallback() override;

    juce::Component::SafePointer<juce::Component> associated;
    std::vector<Pending> pending;
    AsyncMessageBox messageBox;
    juce::String lastMessage;

    JUCE_DECLARE_NON_COPYABLE (DesktopOpenReport)
};

} // namespace quorvia
