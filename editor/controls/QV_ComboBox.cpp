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
    if (beforePopup)
        beforePopup();
    juce::ComboBox::showPopup();
}

void QV_ComboBox::timerCallback()
{
    stopTimer();
}
} // namespace quorvia
