#pragma once

// Handing a path or an address to the desktop's opener.

#include <juce_core/juce_core.h>

namespace quorvia
{

/** Starts the desktop's opener (xdg-open on Linux) with `argument` as its
    one argument and returns without waiting for it. No shell is involved,
    so nothing in the argument is ever run as a command; the caller makes
    sure the argument cannot be taken for an option (an absolute path, an
    address with a scheme). False when the opener could not be started.
    Linux and BSD only. */
bool startDesktopOpener (const juce::String& argument);

} // namespace quorvia
