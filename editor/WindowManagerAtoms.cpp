// Only this file sees the X headers, which clash with names in the rest of
// JUCE.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/WindowManagerAtoms.h"

namespace subkarn
{
void createWindowManagerAtoms()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    // JUCE reads these once, when it connects, and uses them unchecked on
    // every window. The atoms it looks up later it checks for None itself.
    const auto& known = windowSystem->getAtoms();
    const auto complete = [&known] {
        using Item = juce::XWindowSystemUtilities::Atoms;
        return known.protocols != None && known.state != None && known.changeState != None
               && known.protocolList[Item::TAKE_FOCUS] != None && known.protocolList[Item::DELETE_WINDOW] != None
               && known.protocolList[Item::PING] != None;
    };
    if (complete())
        return;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE" })
            juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
    }

    // JUCE keeps the lookups it made at connection time, None included; the
    // window system object is not const, only the accessor is, so read them
    // again into it now that the server has them.
    const_cast<juce::XWindowSystemUtilities::Atoms&> (known) = juce::XWindowSystemUtilities::Atoms (display);
    jassert (complete());
}
} // namespace subkarn
