// The one X11 detail JUCE has no public call for: keeping a floating editor
// above the host's window. Only this file sees the X headers, which clash
// with names in the rest of JUCE.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/X11Window.h"

namespace subkarn::clap
{
void setTransientFor (juce::ComponentPeer& peer, unsigned long parentWindow)
{
    auto* xws = juce::XWindowSystem::getInstance();
    auto* display = xws != nullptr ? xws->getDisplay() : nullptr;
    if (display == nullptr || parentWindow == 0)
        return;

    const auto window = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle()));
    auto parent = static_cast<::Window> (parentWindow);
    auto* x = juce::X11Symbols::getInstance();
    x->xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*> (&parent), 1);
    x->xFlush (display);
}
} // namespace subkarn::clap
