#pragma once

#include "processor/QV_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The right-click menu of a knob: names the parameter and offers to lock it
// against presets and host restores, or to unlock every parameter. It only
// records the choice in the parameter's two flags; the editor window hands
// them to the processor's lock table on its refresh.
//
// The component itself has no size and draws nothing: it anchors the popup
// and is the weak target of its result, so a control deleted while its menu
// is open makes the menu's answer go nowhere.
class QV_ControlContextualMenu : public juce::Component
{
public:
    enum ItemIds
    {
        lockItem = 1,
        unlockAllItem = 2
    };

    explicit QV_ControlContextualMenu (QV_FloatParameterBase& parameterToControl);
    ~QV_ControlContextualMenu() override;

    // Shows the popup and returns at once; the choice arrives later.
    void showMenu();

    // The popup as showMenu builds it, drawn with this component's look and feel.
    juce::PopupMenu buildMenu();

    // Receives the popup's result; `menu` is null when the control went away
    // while the popup was open.
    static void menuItemChosen (int result, QV_ControlContextualMenu* menu);

    void paint (juce::Graphics&) override;

    QV_FloatParameterBase& parameter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ControlContextualMenu)
};
} // namespace quorvia
