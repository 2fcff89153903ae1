#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the editor's keyboard rests when no control has it. When the
// host's window gets the keyboard (a click on the backdrop or the resize
// corner, the window coming to the front), JUCE gives it to the first
// component that takes it; without this stop that would be the first
// control, ringed as if the user had chosen it. The stop is invisible, the
// first in Tab's order, and passes Tab straight on: to the first control,
// or to the last when Shift + Tab came from the first.
class KeyboardRest final : public juce::Component, private juce::FocusChangeListener
{
public:
    // `controls`: the component whose descendants Tab goes through.
    explicit KeyboardRest (juce::Component& controls);
    ~KeyboardRest() override;

    void focusGained (FocusChangeType cause) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    std::vector<juce::Component*> focusableControls() const;

    juce::Component& controls;
    juce::Component::SafePointer<juce::Component> lastControl;

    JUCE_DECLARE_NON_COPYABLE (KeyboardRest)
};
