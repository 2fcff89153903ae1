/*
 * Builds the news request, decides whether an address may be fetched, followed on redirect or
 * opened, and turns a downloaded reply into news items. Small helpers split an http or https
 * address into scheme, authority, host and port by plain text search, and the checks and the
 * normaliser build on them. A reply passes status, size, nesting and number screening before JSON
 * parsing. Each element is then kept only if its tag matches and its url normalises, and it gets
 * the tracking query. No function keeps state between calls.
 */
#include "services/NewsfeedList.h"

#include "services/NewsfeedText.h"
#include "services/NumberText.h"

#include <cmath>
#include <limits>

namespace quorvia::newsfeed
{

namespace
{
constexpr const char* productName = "Subkarn";
constexpr const char* productVersion = "1.2.1";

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
    // Drops user info up to the last '@'; without an '@' the whole authority comes back, so
    // "u@h:8080" and "h:8080" both give "h:8080".
    return authorityOf (address).fromLastOccurrenceOf ("@", false, false);
}

juce::String hostOf (const juce::String& address)
{
    const auto hostAndPort = hostAndPortOf (address);

    // A bracketed IPv6 host keeps its brackets and ends at ']', since its own colons are no port
    // separator: "[::1]:8080" gives "[::1]".
    if (hostAndPort.startsWithChar ('['))
        return hostAndPort.upToFirstOccurrenceOf ("]", true, false);

    return hostAndPort.upToFirstOccurrenceOf (":", false, false);
}

juce::String portOf (const juce::String& address)
{
    const auto hostAndPort = hostAndPortOf (address);
    // A port is taken only from a ':' with at least one character after it, otherwise the scheme
    // default applies, so "h:" and "h" both give "80" over http.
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

    // Each UTF-8 byte becomes "%XX" in upper-case hex padded to two digits: U+00E9 gives "%C3%A9",
    // a space "%20".
    for (auto* byte = character.toRawUTF8(); *byte != 0; ++byte)
        encoded << '%' << juce::String::toHexString (static_cast<int> (static_cast<unsigned char> (*byte))).toUpperCase()
                                                    .paddedLeft ('0', 2);

    return encoded;
}

// For a query value: everything but the unreserved characters encoded.
juce::String percentEncodedComponent (const juce::String& text)
{
    juce::String encoded;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Only letters, digits and "-._~" pass through, so '&', '=' or '#' in the text cannot end
        // the query value early.
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                || c == '-' || c == '.' || c == '_' || c == '~';
        encoded << (unreserved ? juce::String::charToString (c) : percentEncodedUtf8 (c));
    }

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

int intOf (const juce::var& value)
{
    constexpr auto lowest = static_cast<double> (std::numeric_limits<int>::min());
    constexpr auto highest = static_cast<double> (std::numeric_limits<int>::max());

    if (value.isInt() || value.isBool())
        return static_cast<int> (value);

    if (value.isInt64() || value.isDouble())
    {
        // Converting an out-of-range double to int is undefined; clamp first.
        const auto d = static_cast<double> (value);

        if (std::isnan (d))
            return 0;

        // Doubles are truncated toward zero after clamping: 3.9 gives 3, 1e20 gives the largest
        // int; int64 values take the same route.
        return static_cast<int> (juce::jlimit (lowest, highest, d));
    }

    if (value.isString())
        return readDecimalInt (value.toString());

    return 0;
}

juce::String textOf (const juce::var& value)
{
    // Numbers and bools become their text form; objects, arrays and missing values become an empty
    // string.
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();

    return {};
}
} // namespace

juce::String joinRequestAddress (const juce::String& endpoint, const juce::String& newsPath)
{
    auto address = endpoint;

    if (! address.endsWithChar ('/'))
        address << '/';

    return address + (newsPath.startsWithChar ('/') ? newsPath.substring (1) : newsPath);
}

juce::String requestHeaders (const juce::String& credential)
{
    return requestHeaderLines (credential, true).joinIntoString ("\r\n") + "\r\n";
}

juce::StringArray requestHeaderLines (const juce::String& credential, bool withCredential)
{
    juce::StringArray lines { "Content-Type: application/json",
                              juce::String ("User-Agent: ") + productName + "/" + productVersion };

    // Base64 never yields a line break, so no credential can add a header.
    if (withCredential)
        lines.add ("Authorization: Basic " + juce::Base64::toBase64 (credential));

    return lines;
}

bool isLoopbackHost (const juce::String& host)
{
    const auto h = host.toLowerCase();
    return h == "localhost" || h == "::1" || h == "[::1]" || isDottedQuadIn127 (h);
}

bool mayRequest (const juce::String& address)
{
    // Only RFC 3986 characters: parsers disagree about a backslash in the
    // authority and the like, and none is needed.
    if (! isRfc3986WebAddress (address))
        return false;

    if (address.startsWithIgnoreCase ("https://"))
        return true;

    return isLoopbackHost (hostOf (address));
}

bool isRfc3986WebAddress (const juce::String& address)
{
    if (schemeLength (address) == 0 || hostOf (address).isEmpty())
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '%' ? ! isPercentEscape (p) : ! isAddressCharacter (*p))
            return false;
    }

    return true;
}

juce::String normaliseWebAddress (const juce::String& address)
{
    const auto start = schemeLength (address);

    if (start == 0)
        return {};

    // Characters before this index belong to the scheme or authority, where non-ASCII is refused.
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

            // Only the '%' is written here; the two hex digits checked above are copied as
            // ordinary address characters on the next two passes.
            normalised << '%';
        }
        else if (c == '$')
        {
            // Always written escaped, so any address containing '$' fails isWebAddress.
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
    // True only for an address already in normal form; one that needed an escape added, such as
    // for '$' or non-ASCII, is refused.
    return normalised.isNotEmpty() && normalised == address;
}

juce::String withTrackingQuery (const juce::String& address, const juce::String& newsTag)
{
    const auto fragmentStart = address.indexOfChar ('#');
    const auto beforeFragment = fragmentStart >= 0 ? address.substring (0, fragmentStart) : address;
    const auto fragment = fragmentStart >= 0 ? address.substring (fragmentStart) : juce::String();

    // No '?' yet starts a query; a query already ending in '?' or '&' needs no separator;
    // otherwise '&' joins.
    const auto separator = ! beforeFragment.containsChar ('?') ? "?"
                         : (beforeFragment.endsWithChar ('?') || beforeFragment.endsWithChar ('&')) ? ""
                                                                                                      : "&";

    return beforeFragment + separator + "utm_source=" + percentEncodedComponent (newsTag)
           + "&utm_medium=newsfeed&utm_campaign=plugin_newsfeed" + fragment;
}

bool mayFollowRedirect (const juce::String& from, const juce::String& to)
{
    // The target must be requestable with no user info, and https may not lead to plain http; http
    // to https is allowed.
    if (! mayRequest (to) || authorityOf (to).containsChar ('@'))
        return false;

    return ! (from.startsWithIgnoreCase ("https://") && ! to.startsWithIgnoreCase ("https://"));
}

bool sameOrigin (const juce::String& a, const juce::String& b)
{
    const auto schemeA = a.substring (0, schemeLength (a)).toLowerCase();
    const auto schemeB = b.substring (0, schemeLength (b)).toLowerCase();

    return schemeA.isNotEmpty() && schemeA == schemeB && hostOf (a).equalsIgnoreCase (hostOf (b))
           && hostOf (a).isNotEmpty() && portOf (a) == portOf (b);
}

juce::Array<NewsItem> readNewsList (int statusCode, const juce::String& body, const juce::String& newsTag)
{
    if (statusCode != 200 || body.getNumBytesAsUTF8() > maxReplyBytes || ! jsonNestingWithin (body, maxJsonDepth))
        return {};

    // JUCE's parser overflows on long numbers; they are rewritten first.
    juce::String screened;

    if (! screenJsonNumbers (body, screened))
        return {};

    juce::var parsed;

    if (juce::JSON::parse (screened, parsed).failed() || ! parsed.isArray())
        return {};

    const auto* elements = parsed.getArray();

    if (elements == nullptr || elements->size() > maxNewsItems)
        return {};

    juce::Array<NewsItem> items;

    for (const auto& element : *elements)
    {
        // A missing field, or an element that is not an object, reads as 0 or empty.
        const auto field = [&element] (const char* name)
        {
            const auto* object = element.getDynamicObject();
            return object != nullptr ? object->getProperty (name) : juce::var();
        };

        NewsItem item;
        item.id = intOf (field ("id"));
        item.title = textOf (field ("title"));
        item.tags = textOf (field ("tags"));

        // An empty product tag would otherwise claim every untagged item.
        item.isForThisPlugin = newsTag.isNotEmpty() && item.tags == newsTag;

        // Tags compare case-sensitively as whole strings against this product's tag or the general
        // tag.
        if (! item.isForThisPlugin && item.tags != generalNewsTag)
            continue;

        const auto address = normaliseWebAddress (textOf (field ("url")));

        if (address.isEmpty())
            continue;

        item.url = withTrackingQuery (address, newsTag);
        item.read = false;
        items.add (item);
    }

    return items;
}

juce::Array<NewsItem> readNewsReply (int statusCode, const void* body, size_t size, const juce::String& newsTag)
{
    juce::String text;

    // Size is checked before decoding, and bytes that are not strict UTF-8 give no items.
    if (statusCode != 200 || size > maxReplyBytes || ! textFromUtf8 (body, size, text))
        return {};

    return readNewsList (statusCode, text, newsTag);
}

} // namespace quorvia::newsfeed
