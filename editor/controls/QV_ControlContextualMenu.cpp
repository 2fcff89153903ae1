#include "editor/controls/QV_ControlContextualMenu.h"

namespace quorvia
{
QV_ControlContextualMenu::QV_ControlContextualMenu (QV_FloatParameterBase& parameterToControl)
    : parameter (parameterToControl)
{
}

QV_ControlContextualMenu::~QV_ControlContextualMenu() = default;

void QV_ControlContextualMenu::paint (juce::Graphics&)
{
}

juce::PopupMenu QV_ControlContextualMenu::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSectionHeader ("Parameter: " + parameter.getName (255));
    menu.addSeparator();
    menu.addItem (lockItem, "Lock parameter", true, parameter.locked.load (std::memory_order_relaxed));
    menu.addItem (unlockAllItem, "Unlock All", true, false);
    return menu;
}

void QV_ControlContextualMenu::showMenu()
{
    auto* control = getParentComponent();

    // Placed against the control; both of our looks turn the control into
    // its own parent as the popup's parent, so the popup opens inside the
    // editor and scales with it.
    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (control)
                             .withTargetComponent (control);

    buildMenu().showMenuAsync (options, juce::ModalCallbackFunction::forComponent (menuItemChosen, this));
}

void QV_ControlContextualMenu::menuItemChosen (int result, QV_ControlContextualMenu* menu)
{
    if (menu == nullptr)
        return;

    auto& p = menu->parameter;

    if (result == lockItem)
        p.locked.store (! p.locked.load (std::memory_order_relaxed), std::memory_order_relaxed);
    else if (result == unlockAllItem)
        p.unlockAllRequested.store (true, std::memory_order_relaxed);
}
} // namespace quorvia
