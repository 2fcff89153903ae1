/*
 * Maps navigation keys to a new knob position in proportion space, then turns that into a snapped
 * slider value set as one drag gesture.
 */
#include "editor/controls/KnobKeys.h"

namespace quorvia::knobKeys
{
std::optional<double> proportionAfter (const juce::KeyPress& key, double proportion)
{
    // With Ctrl, Alt or Cmd held the key belongs to the host or the window.
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return {};

    // Shift gives 0.001 per arrow instead of 0.01; Page keys move ten steps, 0.01 or 0.1.
    const auto step = mods.isShiftDown() ? 0.001 : 0.01;
    const auto code = key.getKeyCode();
    double target;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        target = proportion + step;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        target = proportion - step;
    else if (code == juce::KeyPress::pageUpKey)
        target = proportion + step * 10.0;
    else if (code == juce::KeyPress::pageDownKey)
        target = proportion - step * 10.0;
    else if (code == juce::KeyPress::homeKey)
        target = 0.0;
    else if (code == juce::KeyPress::endKey)
        target = 1.0;
    else
        return {};

    // Clamped so a step past an end lands on it: at 0.995, Up gives 1.0, not 1.005.
    return juce::jlimit (0.0, 1.0, target);
}

bool turn (juce::Slider& knob, const juce::KeyPress& key)
{
    const auto proportion = proportionAfter (key, knob.valueToProportionOfLength (knob.getValue()));
    if (! proportion.has_value())
        return false;

    // Snapping can map a small step back to the current value; then nothing is set and no gesture
    // is sent, though the key still counts as handled.
    const auto value = knob.snapValue (knob.proportionOfLengthToValue (*proportion), juce::Slider::notDragging);
    if (value != knob.getValue())
    {
        // Brackets the synchronous set with drag start and end notifications.
        const juce::Slider::ScopedDragNotification gesture (knob);
        knob.setValue (value, juce::sendNotificationSync);
    }
    return true;
}
} // namespace quorvia::knobKeys
