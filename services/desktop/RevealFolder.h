#pragma once

// Showing a folder in the system's file browser.

#include <juce_core/juce_core.h>

namespace quorvia
{

/** Opens an existing folder in the file browser. On Linux the opener
    (xdg-open) is started directly with the folder's absolute path as its
    one argument: JUCE's File::revealToUser hands the path to "/bin/sh -c"
    inside double quotes, where a folder name taken from the settings
    document could run commands ("$(...)"). False when the folder does not
    exist or the opener could not be started. */
bool revealFolder (const juce::File& folder);

} // namespace quorvia
