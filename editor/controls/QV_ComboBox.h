#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorvia
{
// The combo box of the logo and circuit menus: JUCE's own, with a chance
// for its owner to bring the items up to date (ticks) right before the
// popup opens. Its look comes from the window's look and feel, by its name.
class QV_ComboBox : public juce::ComboBox, public juce::Timer
{
public:
    explicit QV_ComboBox (const juce::String& boxName = {});
    ~QV_ComboBox() override;

    void timerCallback() override;
    void showPopup() override;
    // Space opens the popup as Return does; see arrowsChooseItems.
    bool keyPressed (const juce::KeyPress&) override;

    // Runs before every popup.
    std::function<void()> beforePopup;

    // JUCE's arrows step through the items at once, which suits a choice
    // (the circuit). In a menu of actions (the logo's pages, the About box,
    // the sizes) a stray arrow would open a web page, so there they open
    // the popup instead.
    bool arrowsChooseItems = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ComboBox)
};
} // namespace quorvia
