#include "editor/controls/QV_ComboBox.h"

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

void QV_ComboBox::timerCallback()
{
    stopTimer();
}
} // namespace quorvia
