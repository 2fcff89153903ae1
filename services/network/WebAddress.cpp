/*
 * Checks and normalises http and https addresses by slicing strings: scheme length, then the
 * authority up to the first '/', '?' or '#', then host and port after the last '@'. The character
 * tests feed isRfc3986WebAddress and normaliseWebAddress, and sameOrigin compares scheme, host and
 * port with default ports filled in.
 */
#include "services/network/WebAddress.h"

namespace quorvia::web
{

namespace
{
int schemeLength (const juce::String& address)
{
    if (address.startsWithIgnoreCase ("https://"))
        return 8;

    if (address.startsWithIgnoreCase ("http://"))
        return 7;

    return 0;
}

juce::String authorityOf (const juce::String& address)
{
    auto authority = address.substring (schemeLength (address));
    const auto end = authority.indexOfAnyOf ("/?#");

    if (end >= 0)
        authority = authority.substring (0, end);

    return authority;
}

juce::String hostAndPortOf (const juce::String& address)
{
    // JUCE returns the whole text when there is no '@'.
    return authorityOf (address).fromLastOccurrenceOf ("@", false, false);
}


juce::String portOf (const juce::String& address)
{
    const auto hostAndPort = hostAndPortOf (address);
    const auto afterHost = hostAndPort.substring (hostOf (address).length());

    if (afterHost.length() > 1 && afterHost.startsWithChar (':'))
        return afterHost.substring (1);

    return address.startsWithIgnoreCase ("https://") ? "443" : "80";
}

bool isHexDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters RFC 3986 allows in an address besides '%': unreserved,
// general and sub-delimiters.
bool isAddressCharacter (juce::juce_wchar c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;

    for (auto* allowed = "-._~:/?#[]@!$&'()*+,;="; *allowed != 0; ++allowed)
        if (c == static_cast<juce::juce_wchar> (*allowed))
            return true;

    return false;
}

// A '%' at p is followed by two hex digits. Steps with care: reading past
// the string's end would leave it.
bool isPercentEscape (juce::CharPointer_UTF8 p) noexcept
{
    // p is a copy, and the emptiness test comes before each dereference, so a "%" or "%4" at the
    // end fails without reading past the terminator.
    for (int i = 0; i < 2; ++i)
    {
        ++p;

        if (p.isEmpty() || ! isHexDigit (*p))
            return false;
    }

    return true;
}

juce::String percentEncodedUtf8 (juce::juce_wchar c)
{
    juce::String encoded;
    const auto character = juce::String::charToString (c);

    // One escape per UTF-8 byte, upper-case and two digits wide: 'é' gives "%C3%A9".
    for (auto* byte = character.toRawUTF8(); *byte != 0; ++byte)
        encoded << '%' << juce::String::toHexString (static_cast<int> (static_cast<unsigned char> (*byte))).toUpperCase().paddedLeft ('0', 2);

    return encoded;
}


bool isDottedQuadIn127 (const juce::String& host)
{
    juce::StringArray parts;
    parts.addTokens (host, ".", {});

    if (parts.size() != 4)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return parts[0].getIntValue() == 127;
}
} // namespace

juce::String hostOf (const juce::String& address)
{
    const auto hostAndPort = hostAndPortOf (address);

    // An IPv6 host keeps its brackets: "[::1]:80" gives "[::1]".
    if (hostAndPort.startsWithChar ('['))
        return hostAndPort.upToFirstOccurrenceOf ("]", true, false);

    return hostAndPort.upToFirstOccurrenceOf (":", false, false);
}

bool hasUserPart (const juce::String& address)
{
    return authorityOf (address).containsChar ('@');
}

juce::String percentEncodedComponent (const juce::String& text)
{
    juce::String encoded;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                || c == '-' || c == '.' || c == '_' || c == '~';
        // For example, "a b/ü" becomes "a%20b%2F%C3%BC".
        encoded << (unreserved ? juce::String::charToString (c) : percentEncodedUtf8 (c));
    }

    return encoded;
}

bool isLoopbackHost (const juce::String& host)
{
    const auto h = host.toLowerCase();
    return h == "localhost" || h == "::1" || h == "[::1]" || isDottedQuadIn127 (h);
}

bool isRfc3986WebAddress (const juce::String& address)
{
    if (schemeLength (address) == 0 || hostOf (address).isEmpty())
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Characters outside ASCII are not in the allowed set, so they fail here.
        if (*p == '%' ? ! isPercentEscape (p) : ! isAddressCharacter (*p))
            return false;
    }

    return true;
}

juce::String normaliseWebAddress (const juce::String& address)
{
    const auto start = schemeLength (address);

    // "https://www.quorvia.com@example.net/" opens example.net: an address
    // must go where it seems to.
    if (start == 0 || hasUserPart (address))
        return {};

    // index and authorityEnd both count characters, not bytes, so a character outside ASCII found
    // before authorityEnd lies in the host or port.
    const auto authorityEnd = start + authorityOf (address).length();
    juce::String normalised;
    int index = 0;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p, ++index)
    {
        const auto c = *p;

        if (c == '%')
        {
            if (! isPercentEscape (p))
                return {};

            // Only the '%' is written here; its two hex digits pass as address characters on the
            // next steps.
            normalised << '%';
        }
        else if (c == '$')
        {
            normalised << "%24";
        }
        else if (c >= 0x80)
        {
            // An internationalised host would need IDNA; no news server
            // needs one.
            if (index < authorityEnd)
                return {};

            normalised << percentEncodedUtf8 (c);
        }
        else if (isAddressCharacter (c))
        {
            normalised += c;
        }
        else
        {
            return {};
        }
    }

    if (hostOf (normalised).isEmpty())
        return {};

    return normalised;
}

bool isWebAddress (const juce::String& address)
{
    const auto normalised = normaliseWebAddress (address);
    return normalised.isNotEmpty() && normalised == address;
}

bool sameOrigin (const juce::String& a, const juce::String& b)
{
    const auto schemeA = a.substring (0, schemeLength (a)).toLowerCase();
    const auto schemeB = b.substring (0, schemeLength (b)).toLowerCase();

    return schemeA.isNotEmpty() && schemeA == schemeB && hostOf (a).equalsIgnoreCase (hostOf (b))
           && hostOf (a).isNotEmpty() && portOf (a) == portOf (b);
}

} // namespace quorvia::web
