#include "editor/controls/LayoutDragMode.h"

namespace quorvia
{
void LayoutDragMode::keepInsideParent (juce::Component& control)
{
    if (auto* parent = control.getParentComponent())
    {
        // Amounts as large as the parent itself: no part of the control may
        // leave it on any side.
        const auto w = parent->getWidth();
        const auto h = parent->getHeight();
        constrainer.setMinimumOnscreenAmounts (h, w, h, w);
    }
}

void LayoutDragMode::startDragging (juce::Component& control, const juce::MouseEvent& e)
{
    // The parent may have been resized since the mouse entered.
    keepInsideParent (control);
    dragger.startDraggingComponent (&control, e);
}

void LayoutDragMode::drag (juce::Component& control, const juce::MouseEvent& e)
{
    dragger.dragComponent (&control, e, &constrainer);
}

bool LayoutDragMode::nudge (juce::Component& control, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    juce::Point<int> step;
    if (key.isKeyCode (juce::KeyPress::upKey))
        step = { 0, -1 };
    else if (key.isKeyCode (juce::KeyPress::downKey))
        step = { 0, 1 };
    else if (key.isKeyCode (juce::KeyPress::leftKey))
        step = { -1, 0 };
    else if (key.isKeyCode (juce::KeyPress::rightKey))
        step = { 1, 0 };
    else
        return false;

    control.setTopLeftPosition (control.getPosition() + step);
    return true;
}
} // namespace quorvia
