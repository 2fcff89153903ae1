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
    if (beforePopup)
        beforePopup();
    juce::ComboBox::showPopup();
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
