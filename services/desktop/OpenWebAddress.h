#pragma once

// Opening a page in the user's browser (news items, the logo menu's links).

#include <juce_core/juce_core.h>

namespace quorvia
{

/** Opens an http or https address in the default browser. The address is
    first put into the form news items are kept in (web::
    normaliseWebAddress); one that is refused there is not opened (false).

    On Linux the opener (xdg-open) is started directly with the address as
    its one argument, never through a shell: JUCE's URL::launchInDefaultBrowser
    builds a "/bin/sh -c" command line with the address in double quotes, so
    use this function instead. Returns once the opener has started; it never
    waits for the browser. */
bool openWebAddress (const juce::String& address);
bool openWebAddress (const juce::URL& address);

} // namespace quorvia
