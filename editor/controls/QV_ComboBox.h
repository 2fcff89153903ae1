#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorvia
{
// The combo box of the logo and circuit menus: JUCE's own, except that its
// owner may say which items the popup ticks, and that a user's choice (from
// the popup or an arrow key) reaches the listeners at once. JUCE ticks only
// the selected item, and the logo menu selects none (so any item can be
// chosen again) while it ticks the size in force and the edit mode. Its
// look comes from the window's look and feel, by its name.
class QV_ComboBox : public juce::ComboBox, public juce::Timer
{
public:
    explicit QV_ComboBox (const juce::String& boxName = {});
    ~QV_ComboBox() override;

    void timerCallback() override;
    void showPopup() override;
    // Space opens the popup as Return does; see arrowsChooseItems.
    bool keyPressed (const juce::KeyPress&) override;

    // When set, asked for every item as the popup opens: ticked or not.
    std::function<bool (int itemId)> isItemTicked;

    // JUCE's arrows step through the items at once, which suits a choice
    // (the circuit). In a menu of actions (the logo's pages, the About box,
    // the sizes) a stray arrow would open a web page, so there they open
    // the popup instead.
    bool arrowsChooseItems = true;

private:
    void choose (int itemIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ComboBox)
};
} // namespace quorvia
