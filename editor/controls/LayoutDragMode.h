#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The window's layout edit mode, as each movable control carries it: while
// it is on, the mouse moves the control inside its parent instead of
// operating it, and the arrow keys nudge it by one pixel.
class LayoutDragMode
{
public:
    bool isOn() const noexcept { return on; }
    void setOn (bool shouldBeOn) noexcept { on = shouldBeOn; }

    // Asks the constrainer to keep the whole control inside its parent.
    void keepInsideParent (juce::Component& control);

    void startDragging (juce::Component& control, const juce::MouseEvent& e);
    void drag (juce::Component& control, const juce::MouseEvent& e);

    // Moves the control by one pixel for a plain arrow key; true when the
    // key was one of those.
    static bool nudge (juce::Component& control, const juce::KeyPress& key);

    const juce::ComponentBoundsConstrainer& getConstrainer() const noexcept { return constrainer; }

private:
    bool on = false;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
};
} // namespace quorvia
