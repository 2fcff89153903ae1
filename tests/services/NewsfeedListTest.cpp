// The request and the reply reader, without threads or sockets.

#include "services/NewsfeedList.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace quorvia;
using namespace quorvia::newsfeed;

namespace
{
// Items carrying exactly this tag are kept and marked as being for this plugin.
const juce::String tag ("subkarn");
// This suffix is expected on every kept web address.
const juce::String tracking ("?utm_source=subkarn&utm_medium=newsfeed&utm_campaign=plugin_newsfeed");

// Ids are returned in reply order, so comparisons check order as well as membership.
std::vector<int> idsOf (const juce::Array<NewsItem>& items)
{
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.id);

    return ids;
}

// Builds one JSON object whose title is "T" followed by the id.
juce::String item (int id, const juce::String& tags, const juce::String& url = "https://example.com/a")
{
    return "{\"id\":" + juce::String (id) + ",\"title\":\"T" + juce::String (id) + "\",\"url\":\"" + url
           + "\",\"tags\":\"" + tags + "\"}";
}

// Produces count items, all tagged news, with ids 0 to count − 1.
juce::String arrayOf (int count)
{
    juce::StringArray elements;

    for (int i = 0; i < count; ++i)
        elements.add (item (i, "news"));

    return "[" + elements.joinIntoString (",") + "]";
}
} // namespace

TEST (NewsfeedList, ReadsOnlyAnArrayWithStatus200)
{
    struct Case
    {
        const char* name;
        int status;
        juce::String body;
        std::vector<int> ids;
    };

    // The ids come back as 3, 2, 1, which shows the reader keeps reply order rather than sorting.
    const auto three = "[" + item (3, "subkarn") + "," + item (2, "news") + "," + item (1, "news") + "]";
    // Only status 200 with a top-level array is read; 204 is refused even though its body is
    // valid. Non-object elements are skipped one by one. A list longer than maxNewsItems, or one
    // nested too deeply, yields nothing at all.
    const std::vector<Case> cases {
        { "three items", 200, three, { 3, 2, 1 } },
        { "status 404", 404, three, {} },
        { "status 500", 500, three, {} },
        { "status 204", 204, three, {} },
        { "an object", 200, item (1, "news"), {} },
        { "a number", 200, "5", {} },
        { "garbage", 200, "<html>Bad gateway</html>", {} },
        { "truncated array", 200, three.dropLastCharacters (3), {} },
        { "empty body", 200, "", {} },
        { "empty array", 200, "[]", {} },
        { "elements that are not objects", 200, "[1, \"x\", null, [], " + item (7, "news") + "]", { 7 } },
        { "500 elements", 200, arrayOf (maxNewsItems), std::vector<int> (static_cast<size_t> (maxNewsItems)) },
        { "501 elements", 200, arrayOf (maxNewsItems + 1), {} },
        { "nesting beyond the limit", 200, juce::String::repeatedString ("[", 100000), {} },
        { "deep extra field within the limit",
          200, "[{\"id\":5,\"url\":\"https://e.com\",\"tags\":\"news\",\"x\":[[[[[[[[{}]]]]]]]]}]", { 5 } },
        { "brackets inside strings do not nest",
          200, "[" + item (6, "news", "https://e.com/" + juce::String::repeatedString ("[", 200)) + "]", { 6 } },
    };

    for (const auto& c : cases)
    {
        auto ids = idsOf (readNewsList (c.status, c.body, tag));

        // The 500 elements carry ids 0 to 499; their number is what matters.
        if (c.ids.size() == static_cast<size_t> (maxNewsItems))
        {
            EXPECT_EQ (ids.size(), c.ids.size()) << c.name;
        }
        else
        {
            EXPECT_EQ (ids, c.ids) << c.name;
        }
    }
}

TEST (NewsfeedList, KeepsOnlyTheProductTagOrNews)
{
    // Tag matching is exact and case-sensitive. "News", "subkarn " with a trailing space,
    // "featured", an empty tag and a missing tag are all dropped.
    const auto body = "[" + item (1, "subkarn") + "," + item (2, "news") + "," + item (3, "featured") + ","
                      + item (4, "News") + "," + item (5, "subkarn ") + "," + item (6, "") + ","
                      + "{\"id\":7,\"url\":\"https://e.com\"}]";

    const auto items = readNewsList (200, body, tag);

    ASSERT_EQ (idsOf (items), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE (items[0].isForThisPlugin);
    EXPECT_FALSE (items[1].isForThisPlugin);
    EXPECT_FALSE (items[0].read);
    EXPECT_EQ (items[0].title, "T1");
    EXPECT_EQ (items[1].tags, "news");

    // Without a product tag nothing claims to be for this product, and
    // untagged items stay out.
    const auto untagged = readNewsList (200, body, {});
    // With an empty product tag only the plain news item survives, and item 1 is no longer kept.
    ASSERT_EQ (idsOf (untagged), (std::vector<int> { 2 }));
}

TEST (NewsfeedList, AppendsTheTrackingQueryToWebAddressesOnly)
{
    struct Case
    {
        juce::String url;
        bool kept;
    };

    // The scheme check ignores case. A host is required, and spaces or control characters in the
    // address make the item drop.
    const std::vector<Case> cases {
        { "https://example.com/post", true },
        { "http://example.com/post", true },
        { "HTTPS://Example.com/post", true },
        { "https://example.com/a?x=1", true }, // the query is appended even after an existing one
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "ftp://example.com/x", false },
        { "//example.com/x", false },
        { "https://", false },
        { "https:///path", false },
        { "https://exa mple.com", false },
        { "https://example.com/\\u0007", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        const auto body = "[" + item (1, "news", c.url) + "]";
        const auto items = readNewsList (200, body, tag);

        ASSERT_EQ (items.size(), c.kept ? 1 : 0) << c.url;

        if (c.kept)
        {
            EXPECT_EQ (items[0].url, c.url + tracking);
        }
    }

    // A url that is not a string drops the item.
    const auto numeric = readNewsList (200, "[{\"id\":1,\"url\":5,\"tags\":\"news\"}]", tag);
    EXPECT_TRUE (numeric.isEmpty());
}

TEST (NewsfeedList, ReadsIdsOfEveryJsonKindWithoutOverflow)
{
    struct Case
    {
        const char* json;
        int id;
    };

    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();
    // Numbers are truncated toward zero and clamped to the int range. Strings yield their leading
    // digits after spaces, or 0 if there are none. true gives 1, while null, arrays and objects
    // give 0.
    const std::vector<Case> cases {
        { "12", 12 },          { "-4", -4 },        { "\"34\"", 34 },       { "\" 56abc\"", 56 },
        { "\"abc\"", 0 },      { "7.9", 7 },        { "-7.9", -7 },         { "1e300", most },
        { "-1e300", least },   { "true", 1 },       { "null", 0 },          { "[1]", 0 },
        { "{\"a\":1}", 0 },    { "99999999999", most }, { "-99999999999", least },
    };

    for (const auto& c : cases)
    {
        const auto body = juce::String ("[{\"id\":") + c.json + ",\"url\":\"https://e.com\",\"tags\":\"news\"}]";
        const auto items = readNewsList (200, body, tag);
        ASSERT_EQ (items.size(), 1) << c.json;
        EXPECT_EQ (items[0].id, c.id) << c.json;
    }

    // A missing id reads as 0 and a missing title as empty, and the item is still kept.
    const auto missing = readNewsList (200, "[{\"url\":\"https://e.com\",\"tags\":\"news\"}]", tag);
    ASSERT_EQ (missing.size(), 1);
    EXPECT_EQ (missing[0].id, 0);
    EXPECT_EQ (missing[0].title, "");
}

TEST (NewsfeedList, ReplyBytesMustBeUtf8AndWithinTheLimit)
{
    const auto list = "[" + item (1, "news") + "]";
    const auto text = list.toStdString();

    // readNewsReply takes raw bytes and applies the same status rule as readNewsList.
    EXPECT_EQ (readNewsReply (200, text.data(), text.size(), tag).size(), 1);
    EXPECT_EQ (readNewsReply (404, text.data(), text.size(), tag).size(), 0);

    const auto withBom = "\xef\xbb\xbf" + text;
    // A reply prefixed with the bytes in withBom is still read.
    EXPECT_EQ (readNewsReply (200, withBom.data(), withBom.size(), tag).size(), 1);

    auto broken = text;
    broken.insert (10, "\xc3\x28");
    // Inserting these two bytes makes the whole reply refused, not just the affected item.
    EXPECT_EQ (readNewsReply (200, broken.data(), broken.size(), tag).size(), 0);

    auto withNul = text;
    withNul.insert (10, 1, '\0');
    // A single NUL byte inside the reply also refuses all of it.
    EXPECT_EQ (readNewsReply (200, withNul.data(), withNul.size(), tag).size(), 0);

    // A valid list padded to exactly the limit is read; one byte more is not.
    auto padded = text;
    // The spaces go just after '[', so the JSON stays valid while the size reaches exactly
    // maxReplyBytes.
    padded.insert (1, maxReplyBytes - text.size(), ' ');
    ASSERT_EQ (padded.size(), maxReplyBytes);
    EXPECT_EQ (readNewsReply (200, padded.data(), padded.size(), tag).size(), 1);

    padded.insert (1, " ");
    EXPECT_EQ (readNewsReply (200, padded.data(), padded.size(), tag).size(), 0);
    // The one-byte-over reply is also refused when handed to readNewsList as a string.
    EXPECT_EQ (readNewsList (200, juce::String (padded), tag).size(), 0);
}

TEST (NewsfeedRequest, JoinsAddressAndPathWithOneSlash)
{
    // At most one slash is dropped from each side before exactly one is inserted. So "//news"
    // keeps one of its slashes, and an empty path leaves a trailing slash.
    EXPECT_EQ (joinRequestAddress ("https://a.com", "news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com/", "news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", "/news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com/api/", "/v1/news"), "https://a.com/api/v1/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", "//news"), "https://a.com//news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", ""), "https://a.com/");
}

TEST (NewsfeedRequest, HeadersInOrderWithBasicCredential)
{
    // The three headers come in a fixed order, each ending in CRLF, with the credential encoded
    // after "Basic". Split into lines, three headers give 4 entries, so a line break in the
    // credential that survived as a header would give more.
    EXPECT_EQ (requestHeaders ("user:secret"),
               "Content-Type: application/json\r\n"
               "User-Agent: Subkarn/1.2.1\r\n"
               "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n");

    // A credential with line breaks is encoded, never a header of its own.
    EXPECT_EQ (juce::StringArray::fromLines (requestHeaders ("a\r\nX-Evil: 1")).size(), 4);
}

TEST (NewsfeedRequest, CredentialTravelsOnlyOverHttpsOrToThisMachine)
{
    struct Case
    {
        const char* address;
        bool allowed;
    };

    const std::vector<Case> cases {
        { "https://news.example.com/list", true },
        { "HTTPS://news.example.com", true },
        { "http://127.0.0.1:8080/list", true },
        { "http://127.255.3.9/list", true },
        { "http://localhost/list", true },
        { "http://LOCALHOST:81", true },
        { "http://[::1]:8080/list", true },
        { "http://user@127.0.0.1/list", true },
        { "http://news.example.com/list", false },
        { "http://128.0.0.1/", false },
        { "http://127.0.0.256/", false },
        { "http://127.0.0/", false },
        { "http://127.0.0.1.example.com/", false },
        { "http://localhost.example.com/", false },
        { "http://127.0.0.1@example.com/", false },
        { "http://example.com\\@127.0.0.1/", false },
        { "http://[::2]/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "https://exa mple.com", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mayRequest (c.address), c.allowed) << c.address;
}
