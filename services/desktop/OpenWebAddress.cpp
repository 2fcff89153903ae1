#include "services/desktop/OpenWebAddress.h"

#include "services/desktop/DesktopOpener.h"
#include "services/network/WebAddress.h"

namespace quorvia
{

bool openWebAddress (const juce::String& address)
{
    const auto normalised = web::normaliseWebAddress (address);

    if (normalised.isEmpty())
        return false;

#if JUCE_LINUX || JUCE_BSD
    // Started directly, never through a shell; an address with its scheme
    // cannot be taken for an option.
    return startDesktopOpener (normalised);
#else
    // The other platforms hand the address to the system without a shell.
    return juce::URL (normalised).launchInDefaultBrowser();
#endif
}

bool openWebAddress (const juce::URL& address)
{
    return openWebAddress (address.toString (true));
}

} // namespace quorvia
