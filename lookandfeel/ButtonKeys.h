#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The keys that press a focused button, as on every desktop: Space and
// Return. With Ctrl, Alt or Cmd held the key belongs to the host.
namespace quorvia::buttonKeys
{
inline bool presses (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    return key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);
}
} // namespace quorvia::buttonKeys
