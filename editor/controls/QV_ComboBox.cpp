#include "editor/controls/QV_ComboBox.h"

#include "lookandfeel/ButtonKeys.h"

namespace quorvia
{
QV_ComboBox::QV_ComboBox (const juce::String& boxName)
    : juce::ComboBox (boxName)
{
}

QV_ComboBox::~QV_ComboBox()
{
    stopTimer();
}

void QV_ComboBox::showPopup()
{
    auto* textLabel = dynamic_cast<juce::Label*> (getChildComponent (0));
    if (textLabel == nullptr || getNumItems() == 0)
    {
        juce::ComboBox::showPopup();
        return;
    }

    // As JUCE's own popup, with the owner's ticks when it gives them.
    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = isItemTicked ? isItemTicked (item.itemID) : item.itemID == selectedId;
    }

    auto& look = getLookAndFeel();
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (look.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                        [safeThis = SafePointer<QV_ComboBox> (this)] (int result) {
                            if (safeThis == nullptr)
                                return;
                            safeThis->hidePopup();
                            if (result != 0)
                                safeThis->choose (safeThis->indexOfItemId (result));
                        });
}

void QV_ComboBox::choose (int itemIndex)
{
    // JUCE tells the listeners of a selection later, from the message loop.
    // An owner that brings the box back to its model on a timer (the
    // circuit menu does) could put the old item back in between, and the
    // listener would then see no change: the user's choice would be lost.
    // So a choice made here is told at once.
    setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
}

bool QV_ComboBox::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const bool back = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey;
    const bool isArrow = back || code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey;
    if (isEnabled() && (buttonKeys::presses (key) || (isArrow && ! arrowsChooseItems)))
    {
        // Return is the key JUCE opens the popup with (once, and after any
        // other popup has closed).
        return juce::ComboBox::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    if (isArrow && ! key.getModifiers().isAnyModifierKeyDown())
    {
        // JUCE's own step, to the next enabled item, told at once.
        const int step = back ? -1 : 1;
        for (int i = getSelectedItemIndex() + step; juce::isPositiveAndBelow (i, getNumItems()); i += step)
            if (isItemEnabled (getItemId (i)))
            {
                choose (i);
                break;
            }
        return true;
    }
    return juce::ComboBox::keyPressed (key);
}

void QV_ComboBox::timerCallback()
{
    stopTimer();
}
} // namespace quorvia
