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
    if (! isItemTicked || textLabel == nullptr || getNumItems() == 0)
    {
        juce::ComboBox::showPopup();
        return;
    }

    // As JUCE's own popup, with the owner's ticks instead of the selection's.
    auto menu = *getRootMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = isItemTicked (item.itemID);
    }

    auto& look = getLookAndFeel();
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (look.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                        [safeThis = SafePointer<QV_ComboBox> (this)] (int result) {
                            if (safeThis == nullptr)
                                return;
                            safeThis->hidePopup();
                            if (result != 0)
                                safeThis->setSelectedId (result);
                        });
}

bool QV_ComboBox::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto isArrow = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
                         || code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    if (isEnabled() && (buttonKeys::presses (key) || (isArrow && ! arrowsChooseItems)))
    {
        // Return is the key JUCE opens the popup with (once, and after any
        // other popup has closed).
        return juce::ComboBox::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    return juce::ComboBox::keyPressed (key);
}

void QV_ComboBox::timerCallback()
{
    stopTimer();
}
} // namespace quorvia
