/*
 * Builds the news request and turns the server's reply into the item list, without touching the
 * network itself. joinRequestAddress and requestHeaders form the request, while mayRequest and
 * mayFollowRedirect decide whether an address or a redirect may be used at all. readNewsReply
 * checks that the raw bytes are UTF-8 and passes the text to readNewsList. readNewsList bounds the
 * size and nesting, screens long numbers, parses the JSON array and keeps only items tagged for
 * this product or as general news, each with a normalised address carrying the tracking query.
 */
#include "services/newsfeed/NewsfeedList.h"

#include "services/network/WebAddress.h"
#include "services/newsfeed/NewsfeedText.h"
#include "services/documents/NumberText.h"

#include <cmath>
#include <limits>

namespace quorvia::newsfeed
{

namespace
{
constexpr const char* productName = "Subkarn";
constexpr const char* productVersion = SUBKARN_VERSION_STRING;

// Reads a JSON value as an int. Numbers are clamped to the range of int, so a double of 1e10
// becomes 2147483647, and NaN gives 0. Strings go through readDecimalInt, and arrays, objects and
// void give 0.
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

        return static_cast<int> (juce::jlimit (lowest, highest, d));
    }

    if (value.isString())
        return readDecimalInt (value.toString());

    return 0;
}

// Only scalar values become text: an array, an object or a missing field gives an empty string, so
// a title sent as an object reads as empty.
juce::String textOf (const juce::var& value)
{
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

// Every header line ends in CRLF, the last one included.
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

// The https check ignores case. Any other address is allowed only when it is http to a loopback
// host.
bool mayRequest (const juce::String& address)
{
    // Only RFC 3986 characters: parsers disagree about a backslash in the
    // authority and the like, and none is needed.
    if (! web::isRfc3986WebAddress (address))
        return false;

    if (address.startsWithIgnoreCase ("https://"))
        return true;

    return web::isLoopbackHost (web::hostOf (address));
}

juce::String withTrackingQuery (const juce::String& address, const juce::String& newsTag)
{
    const auto fragmentStart = address.indexOfChar ('#');
    const auto beforeFragment = fragmentStart >= 0 ? address.substring (0, fragmentStart) : address;
    const auto fragment = fragmentStart >= 0 ? address.substring (fragmentStart) : juce::String();

    const auto separator = ! beforeFragment.containsChar ('?')                                        ? "?"
                           : (beforeFragment.endsWithChar ('?') || beforeFragment.endsWithChar ('&')) ? ""
                                                                                                      : "&";

    return beforeFragment + separator + "utm_source=" + web::percentEncodedComponent (newsTag)
           + "&utm_medium=newsfeed&utm_campaign=plugin_newsfeed" + fragment;
}

// Going from http to https is allowed; only the step down from https is refused.
bool mayFollowRedirect (const juce::String& from, const juce::String& to)
{
    if (! mayRequest (to) || web::hasUserPart (to))
        return false;

    return ! (from.startsWithIgnoreCase ("https://") && ! to.startsWithIgnoreCase ("https://"));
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

    // A reply with too many elements is rejected as a whole, not cut short.
    if (elements == nullptr || elements->size() > maxNewsItems)
        return {};

    juce::Array<NewsItem> items;

    for (const auto& element : *elements)
    {
        // A missing field, or an element that is not an object, reads as 0 or empty.
        const auto field = [&element] (const char* name) {
            const auto* object = element.getDynamicObject();
            return object != nullptr ? object->getProperty (name) : juce::var();
        };

        NewsItem item;
        item.id = intOf (field ("id"));
        item.title = textOf (field ("title"));
        item.tags = textOf (field ("tags"));

        // An empty product tag would otherwise claim every untagged item.
        item.isForThisPlugin = newsTag.isNotEmpty() && item.tags == newsTag;

        // An item tagged neither for this product nor as general news is dropped before its
        // address is examined.
        if (! item.isForThisPlugin && item.tags != generalNewsTag)
            continue;

        const auto address = web::normaliseWebAddress (textOf (field ("url")));

        // An address that normaliseWebAddress rejects drops the item, so the menu never shows an
        // entry it cannot open.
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

    // The size limit applies to the raw bytes before decoding; readNewsList checks it again on the
    // UTF-8 length of the text.
    if (statusCode != 200 || size > maxReplyBytes || ! textFromUtf8 (body, size, text))
        return {};

    return readNewsList (statusCode, text, newsTag);
}

} // namespace quorvia::newsfeed
