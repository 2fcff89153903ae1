#include "services/NewsfeedList.h"

#include "services/NewsfeedText.h"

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

juce::String hostOf (const juce::String& address)
{
    auto authority = address.substring (schemeLength (address));
    const auto end = authority.indexOfAnyOf ("/?#");

    if (end >= 0)
        authority = authority.substring (0, end);

    authority = authority.fromLastOccurrenceOf ("@", false, false);

    if (authority.startsWithChar ('['))
        return authority.upToFirstOccurrenceOf ("]", true, false);

    return authority.upToFirstOccurrenceOf (":", false, false);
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

        return static_cast<int> (juce::jlimit (lowest, highest, d));
    }

    if (value.isString())
        return readDecimalInt (value.toString());

    return 0;
}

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

juce::String requestHeaders (const juce::String& credential)
{
    // Base64 never yields a line break, so no credential can add a header.
    return juce::String ("Content-Type: application/json\r\n")
         + "User-Agent: " + productName + "/" + productVersion + "\r\n"
         + "Authorization: Basic " + juce::Base64::toBase64 (credential) + "\r\n";
}

bool isLoopbackHost (const juce::String& host)
{
    const auto h = host.toLowerCase();
    return h == "localhost" || h == "::1" || h == "[::1]" || isDottedQuadIn127 (h);
}

bool mayRequest (const juce::String& address)
{
    // Parsers disagree about a backslash in the authority; none is needed.
    if (! isWebAddress (address) || address.containsChar ('\\'))
        return false;

    if (address.startsWithIgnoreCase ("https://"))
        return true;

    return isLoopbackHost (hostOf (address));
}

bool isWebAddress (const juce::String& address)
{
    const auto start = schemeLength (address);

    if (start == 0 || hostOf (address).isEmpty())
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f)
            return false;

    return true;
}

juce::Array<NewsItem> readNewsList (int statusCode, const juce::String& body, const juce::String& newsTag)
{
    if (statusCode != 200 || body.getNumBytesAsUTF8() > maxReplyBytes || ! jsonNestingWithin (body, maxJsonDepth))
        return {};

    juce::var parsed;

    if (juce::JSON::parse (body, parsed).failed() || ! parsed.isArray())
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

        if (! item.isForThisPlugin && item.tags != generalNewsTag)
            continue;

        const auto address = textOf (field ("url"));

        if (! isWebAddress (address))
            continue;

        item.url = address + "?utm_source=" + newsTag + "&utm_medium=newsfeed&utm_campaign=plugin_newsfeed";
        item.read = false;
        items.add (item);
    }

    return items;
}

juce::Array<NewsItem> readNewsReply (int statusCode, const void* body, size_t size, const juce::String& newsTag)
{
    juce::String text;

    if (statusCode != 200 || size > maxReplyBytes || ! textFromUtf8 (body, size, text))
        return {};

    return readNewsList (statusCode, text, newsTag);
}

} // namespace quorvia::newsfeed
