#pragma once

// Web addresses as the plug-in checks them before it requests or opens one:
// which characters may appear, the form an address is kept and opened in,
// its host, whether it names this machine, and when two share an origin.
// Pure string work, tested and fuzzed on its own.

#include <juce_core/juce_core.h>

namespace quorvia::web
{

/** The host of an http or https address (IPv6 with its brackets), without
    user part or port; empty when there is none. */
juce::String hostOf (const juce::String& address);

/** True when the authority has a user part ("user@host"): such an address
    can name one host in front and open another. */
bool hasUserPart (const juce::String& address);

/** For a query value: everything but the unreserved characters
    percent-encoded as UTF-8. */
juce::String percentEncodedComponent (const juce::String& text);

/** True for 127.0.0.0/8 in dotted-quad form, "localhost" and "::1"
    (with or without brackets). */
bool isLoopbackHost (const juce::String& host);

/** True for an http or https address with a host, made only of the
    characters RFC 3986 allows (a '%' always followed by two hex digits). */
bool isRfc3986WebAddress (const juce::String& address);

/** A news item's address in the form the plug-in keeps and opens, or empty
    when the item is refused. Accepted: an http or https address with an
    ASCII host. Characters outside ASCII in the path, query or fragment are
    percent-encoded as UTF-8 (the standard mapping of an internationalised
    address, which changes nothing the server sees), and so is '$', so that
    nothing a shell expands inside double quotes is ever in it. Any other
    character RFC 3986 does not allow - white space, control characters,
    quotes, backslash, backquote, braces, angle brackets, '|', '^', a '%'
    without two hex digits - refuses the item: such an address is broken or
    hostile, and guessing what it meant could open another page. So is an
    address with a user part ("name@" before the host), which opens another
    host than it seems to name. */
juce::String normaliseWebAddress (const juce::String& address);

/** True for an address that normaliseWebAddress keeps exactly as it is: the
    only addresses ever handed to the browser. */
bool isWebAddress (const juce::String& address);

/** Same scheme, host and port (the scheme's default port when none is
    given). The credential is only sent to the origin it was set up for. */
bool sameOrigin (const juce::String& a, const juce::String& b);

} // namespace quorvia::web
