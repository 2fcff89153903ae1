#pragma once

// The keyboard goes back to the control that opened a dialog, a menu or a
// box once it closes, as on every desktop: without this, JUCE hands it to
// whatever its window lists first (a button at the top), and the user's
// next key lands there instead of where they left off.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{

class FocusReturn
{
public:
    /** Remembers the control that has the keyboard now (nothing when none
        has). */
    void remember() { remember (juce::Component::getCurrentlyFocusedComponent()); }
    void remember (juce::Component* control) { opener = control; }

    /** Gives the remembered control the keyboard again, if it is still on
        screen and takes it, and forgets it. */
    void restore();

    juce::Component* getOpener() const noexcept { return opener.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> opener;
};

} // namespace quorvia
