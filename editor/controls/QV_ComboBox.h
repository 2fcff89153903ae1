#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The combo box of the logo and circuit menus. It adds nothing to JUCE's
// own here; its look comes from the window's look and feel, by its name.
class QV_ComboBox : public juce::ComboBox, public juce::Timer
{
public:
    explicit QV_ComboBox (const juce::String& boxName = {});
    ~QV_ComboBox() override;

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ComboBox)
};
} // namespace quorvia
