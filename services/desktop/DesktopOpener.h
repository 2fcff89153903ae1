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

/** A started opener whose outcome is still to come: read one byte from
    `outcome` (non-blocking) once it is readable - 0 when the opener
    succeeded or was still running after `watchMs`, otherwise its exit
    code (127: it could not be run, 255: it died) - then collect `process`
    with collectOpener. */
struct WatchedOpener
{
    int process = -1;
    int outcome = -1;
};

/** Starts the opener like startDesktopOpener, and a watcher that waits up
    to `watchMs` for it to finish. The opener may wait for the browser or
    file manager it starts; after `watchMs` it is left running on its own
    and counted as a success. Nothing returned (process -1) when no opener
    is on the PATH or it could not be started. */
WatchedOpener startWatchedOpener (const juce::String& argument, int watchMs);

/** The outcome when it has arrived: -1 while still waiting, else as above.
    The watcher is collected once the outcome is read. */
int readOpenerOutcome (WatchedOpener&);

/** Stops waiting: the watcher is ended and collected; the opener itself
    runs on. */
void abandonOpener (WatchedOpener&);

} // namespace quorvia
