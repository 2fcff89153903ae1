// The request and the reply reader, without threads or sockets.

#include "services/newsfeed/NewsfeedList.h"
#include "services/newsfeed/NewsfeedText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace quorvia;
using namespace quorvia::newsfeed;
using namespace quorvia::web;

namespace
{
// The product tag passed to the reader; items tagged with it are flagged for this plugin.
const juce::String tag ("subkarn");

std::vector<int> idsOf (const juce::Array<NewsItem>& items)
{
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.id);

    return ids;
}

// Puts url and tags into the JSON unescaped, so a caller passing quotes or backslashes must escape
// them first, as the shell test does.
juce::String item (int id, const juce::String& tags, const juce::String& url = "https://example.com/a")
{
    return "{\"id\":" + juce::String (id) + ",\"title\":\"T" + juce::String (id) + "\",\"url\":\"" + url
           + "\",\"tags\":\"" + tags + "\"}";
}

// Elements get ids 0 to count - 1, all tagged "news", so each one is kept.
juce::String arrayOf (int count)
{
    juce::StringArray elements;

    for (int i = 0; i < count; ++i)
        elements.add (item (i, "news"));

    return "[" + elements.joinIntoString (",") + "]";
}
} // namespace

// Status 404, 500 and even 204 with a valid body give nothing, and so do a top-level object, a
// number, HTML, an empty body and an array cut short.
TEST (NewsfeedList, ReadsOnlyAnArrayWithStatus200)
{
    struct Case
    {
        const char* name;
        int status;
        juce::String body;
        std::vector<int> ids;
    };

    const auto three = "[" + item (3, "subkarn") + "," + item (2, "news") + "," + item (1, "news") + "]";
    // Dropping three characters from the end cuts off the closing quote, brace and bracket.
    // Elements that are not objects are skipped one by one while the object beside them is kept.
    // maxNewsItems elements are read, but one more refuses the whole reply rather than trimming
    // it. 100000 opening brackets pass the nesting limit and give nothing. Eight nested arrays
    // inside an extra field stay within it, and brackets inside a string value are text and do not
    // count.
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
          200,
          "[{\"id\":5,\"url\":\"https://e.com\",\"tags\":\"news\",\"x\":[[[[[[[[{}]]]]]]]]}]",
          { 5 } },
        { "brackets inside strings do not nest",
          200,
          "[" + item (6, "news", "https://e.com/" + juce::String::repeatedString ("[", 200)) + "]",
          { 6 } },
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

// Of these tags, only the exact product tag and exact "news" pass. "featured", "News", "subkarn "
// with its trailing space, an empty tag and a missing one are refused. Item 1 is flagged for this
// plugin, item 2 is not, and both start unread.
TEST (NewsfeedList, KeepsOnlyTheProductTagOrNews)
{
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
    // With an empty product tag, item 1's "subkarn" matches nothing, so only the "news" item stays
    // and none is flagged.
    ASSERT_EQ (idsOf (untagged), (std::vector<int> { 2 }));
}

// For http or https in any letter case, the tracking query goes after an existing query and before
// any fragment, and a trailing '?' or '&' is reused, not doubled. Other schemes, scheme-relative
// addresses, a missing host, a space in the host, a JSON-escaped control character and an empty
// string drop the item. withTrackingQuery percent-encodes the tag's space, '&' and '=', so a tag
// cannot add parameters of its own.
TEST (NewsfeedList, KeepsOnlyWebAddressesWithTheTrackingQueryInTheirQuery)
{
    struct Case
    {
        juce::String url;
        juce::String kept; // empty: the item is refused
    };

    const juce::String query ("utm_source=subkarn&utm_medium=newsfeed&utm_campaign=plugin_newsfeed");
    // Non-ASCII path characters become percent escapes of their UTF-8 bytes in upper-case hex,
    // while the existing escape and reserved characters in the "%7Euser" case pass unchanged.
    const std::vector<Case> cases {
        { "https://example.com/post", "https://example.com/post?" + query },
        { "http://example.com/post", "http://example.com/post?" + query },
        { "HTTPS://Example.com/post", "HTTPS://Example.com/post?" + query },
        // An existing query gets '&', and the fragment stays at the end.
        { "https://example.com/a?x=1", "https://example.com/a?x=1&" + query },
        { "https://example.com/a?", "https://example.com/a?" + query },
        { "https://example.com/a?x=1&", "https://example.com/a?x=1&" + query },
        { "https://example.com/a#part", "https://example.com/a?" + query + "#part" },
        { "https://example.com/a?x=1#p?q", "https://example.com/a?x=1&" + query + "#p?q" },
        { "https://example.com/%7Euser/(1);a=b,c!*+'@:", "https://example.com/%7Euser/(1);a=b,c!*+'@:?" + query },
        // Outside ASCII in the path: encoded as UTF-8, as a browser sends it.
        { juce::CharPointer_UTF8 ("https://example.com/caf\xc3\xa9"), "https://example.com/caf%C3%A9?" + query },
        { "javascript:alert(1)", {} },
        { "file:///etc/passwd", {} },
        { "ftp://example.com/x", {} },
        { "//example.com/x", {} },
        { "https://", {} },
        { "https:///path", {} },
        { "https://exa mple.com", {} },
        { "https://example.com/\\u0007", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        const auto body = "[" + item (1, "news", c.url) + "]";
        const auto items = readNewsList (200, body, tag);

        // A refused address drops its whole item, so the count is 0 or 1.
        ASSERT_EQ (items.size(), c.kept.isEmpty() ? 0 : 1) << c.url;

        if (! c.kept.isEmpty())
        {
            EXPECT_EQ (items[0].url, c.kept);
            // Each kept result is checked again with isWebAddress, so the appended query must
            // leave a valid address.
            EXPECT_TRUE (isWebAddress (items[0].url)) << items[0].url;
        }
    }

    // A url given as a JSON number is refused rather than turned into text.
    const auto numeric = readNewsList (200, "[{\"id\":1,\"url\":5,\"tags\":\"news\"}]", tag);
    EXPECT_TRUE (numeric.isEmpty());

    // The tag is a query value: encoded where it needs it.
    EXPECT_EQ (withTrackingQuery ("https://e.com/", "sub karn&x=1"),
               "https://e.com/?utm_source=sub%20karn%26x%3D1&utm_medium=newsfeed&utm_campaign=plugin_newsfeed");
}

// normaliseWebAddress gives an empty string for a refused address, and the reader then drops the
// item. Braces, a space, a backtick, a quote, a pipe, angle brackets, a caret, a backslash, a
// malformed or short percent escape, a raw newline, a non-ASCII host and any user part are
// refused. '$' is kept, but encoded as %24.
TEST (NewsfeedList, ItemAddressesNeverCarryWhatAShellWouldInterpret)
{
    // JUCE opens addresses on Linux through "/bin/sh -c" with the address in
    // double quotes; the news menu opens whatever the server sent.
    struct Case
    {
        juce::String url;
        juce::String kept; // empty: refused
    };

    const std::vector<Case> cases {
        { "https://example.com/$(touch${IFS}/tmp/x)", {} }, // braces
        { "https://example.com/$(touch /tmp/x)", {} }, // a space
        { "https://example.com/`id`", {} },
        { "https://example.com/\\\"; id; \\\"", {} },
        { "https://example.com/a|b", {} },
        { "https://example.com/<a>", {} },
        { "https://example.com/a^b", {} },
        { "https://example.com/a\\b", {} },
        { "https://example.com/a%zz", {} },
        { "https://example.com/a%4", {} },
        { "https://example.com/a\nb", {} },
        { juce::CharPointer_UTF8 ("https://ex\xc3\xa4mple.com/"), {} }, // no IDNA for hosts
        // A user part opens another host than the one it seems to name.
        { "https://www.quorvia.com@example.net/", {} },
        { "https://user:pw@example.com/", {} },
        { "https://example.com/mail@home", "https://example.com/mail@home" }, // '@' in the path is fine
        // '$' is allowed by RFC 3986 but expands inside double quotes: encoded.
        { "https://example.com/$(id)", "https://example.com/%24(id)" },
        { "https://example.com/a?p=$HOME", "https://example.com/a?p=%24HOME" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (normaliseWebAddress (c.url), c.kept) << c.url;

        // Backslashes and quotes are escaped for JSON, so the reader receives exactly c.url and
        // judges the address itself rather than failing on broken JSON.
        const auto items = readNewsList (200, "[" + item (1, "news", c.url.replace ("\\", "\\\\").replace ("\"", "\\\"")) + "]", tag);
        EXPECT_EQ (items.size(), c.kept.isEmpty() ? 0 : 1) << c.url;

        // Each kept address is checked for '$', the backtick, the quote, the backslash and the
        // space.
        for (const auto& kept : items)
            for (auto* unsafe : { "$", "`", "\"", "\\", " " })
                EXPECT_FALSE (kept.url.contains (unsafe)) << kept.url;
    }
}

// id is converted whatever its JSON kind. A string is read by its leading digits after whitespace,
// and a fraction is cut toward zero, so 7.9 gives 7 and -7.9 gives -7. Anything past the int range
// is clamped to its nearer end, true gives 1, and null, arrays and objects give 0.
TEST (NewsfeedList, ReadsIdsOfEveryJsonKindWithoutOverflow)
{
    struct Case
    {
        const char* json;
        int id;
    };

    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();
    const std::vector<Case> cases {
        { "12", 12 },
        { "-4", -4 },
        { "\"34\"", 34 },
        { "\" 56abc\"", 56 },
        { "\"abc\"", 0 },
        { "7.9", 7 },
        { "-7.9", -7 },
        { "1e300", most },
        { "-1e300", least },
        { "true", 1 },
        { "null", 0 },
        { "[1]", 0 },
        { "{\"a\":1}", 0 },
        { "99999999999", most },
        { "-99999999999", least },
    };

    for (const auto& c : cases)
    {
        const auto body = juce::String ("[{\"id\":") + c.json + ",\"url\":\"https://e.com\",\"tags\":\"news\"}]";
        const auto items = readNewsList (200, body, tag);
        ASSERT_EQ (items.size(), 1) << c.json;
        EXPECT_EQ (items[0].id, c.id) << c.json;
    }

    // A missing id or title does not drop the item; they default to 0 and an empty string.
    const auto missing = readNewsList (200, "[{\"url\":\"https://e.com\",\"tags\":\"news\"}]", tag);
    ASSERT_EQ (missing.size(), 1);
    EXPECT_EQ (missing[0].id, 0);
    EXPECT_EQ (missing[0].title, "");
}

// readNewsReply works on raw bytes. A leading UTF-8 byte-order mark is accepted, while an invalid
// UTF-8 sequence or a NUL byte inside the text refuses the reply.
TEST (NewsfeedList, ReplyBytesMustBeUtf8AndWithinTheLimit)
{
    const auto list = "[" + item (1, "news") + "]";
    const auto text = list.toStdString();

    EXPECT_EQ (readNewsReply (200, text.data(), text.size(), tag).size(), 1);
    EXPECT_EQ (readNewsReply (404, text.data(), text.size(), tag).size(), 0);

    const auto withBom = "\xef\xbb\xbf" + text;
    EXPECT_EQ (readNewsReply (200, withBom.data(), withBom.size(), tag).size(), 1);

    auto broken = text;
    // 0xc3 starts a two-byte sequence, but 0x28 is not a continuation byte, so the text stops
    // being valid UTF-8.
    broken.insert (10, "\xc3\x28");
    EXPECT_EQ (readNewsReply (200, broken.data(), broken.size(), tag).size(), 0);

    auto withNul = text;
    withNul.insert (10, 1, '\0');
    EXPECT_EQ (readNewsReply (200, withNul.data(), withNul.size(), tag).size(), 0);

    // A valid list padded to exactly the limit is read; one byte more is not.
    auto padded = text;
    // Spaces after the opening bracket bring the text to exactly maxReplyBytes without changing
    // its JSON: a list of N bytes gets maxReplyBytes - N spaces.
    padded.insert (1, maxReplyBytes - text.size(), ' ');
    ASSERT_EQ (padded.size(), maxReplyBytes);
    EXPECT_EQ (readNewsReply (200, padded.data(), padded.size(), tag).size(), 1);

    padded.insert (1, " ");
    EXPECT_EQ (readNewsReply (200, padded.data(), padded.size(), tag).size(), 0);
    // The juce::String overload applies the same byte limit.
    EXPECT_EQ (readNewsList (200, juce::String (padded), tag).size(), 0);
}

// A trailing slash on the address and one leading slash on the path are merged into one. Only one
// leading slash is removed, so "//news" keeps a double slash, and an empty path still gets the
// separating slash.
TEST (NewsfeedRequest, JoinsAddressAndPathWithOneSlash)
{
    EXPECT_EQ (joinRequestAddress ("https://a.com", "news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com/", "news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", "/news"), "https://a.com/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com/api/", "/v1/news"), "https://a.com/api/v1/news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", "//news"), "https://a.com//news");
    EXPECT_EQ (joinRequestAddress ("https://a.com", ""), "https://a.com/");
}

TEST (NewsfeedRequest, HeadersInOrderWithBasicCredential)
{
    // Each header ends in CRLF, the last one included. The Authorization line is the one the feed
    // test expects on the wire for the same credential. For the line-break check below, three
    // CRLF-ended headers split into 4 pieces with fromLines, the last empty, so a raw break passed
    // through from the credential would give more.
    EXPECT_EQ (requestHeaders ("user:secret"),
               "Content-Type: application/json\r\n"
               "User-Agent: Subkarn/" SUBKARN_VERSION_STRING "\r\n"
               "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n");

    // A credential with line breaks is encoded, never a header of its own.
    EXPECT_EQ (juce::StringArray::fromLines (requestHeaders ("a\r\nX-Evil: 1")).size(), 4);
}

// In these cases, https passes with any host, but plain http passes only for loopback hosts: the
// IPv4 loopback block, localhost in any letter case, and the IPv6 loopback. A user part before a
// loopback host is accepted. Hosts that merely begin with a loopback name, a loopback name used as
// a user part, a backslash before '@', malformed dotted numbers, other schemes, a missing host and
// a space are refused.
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

// An id too long for int is clamped to the int range. A huge exponent gives the clamped end and a
// tiny one gives 0, and long numbers in other fields leave the items intact. A '-' followed by a
// non-digit fails the whole reply.
TEST (NewsfeedList, LongNumbersReadWithoutOverflowAndValidRepliesAsBefore)
{
    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();
    const juce::String rest (",\"url\":\"https://e.com\",\"tags\":\"news\"");

    struct Case
    {
        const char* name;
        juce::String reply;
        std::vector<int> ids; // empty: the reply fails
    };

    const std::vector<Case> cases {
        { "a 30-digit id", "[{\"id\":123456789012345678901234567890" + rest + "}," + item (2, "news") + "]", { most, 2 } },
        { "a negative 30-digit id", "[{\"id\":-123456789012345678901234567890" + rest + "}]", { least } },
        { "a 20-digit count beside the items",
          "[{\"id\":3,\"count\":12345678901234567890" + rest + "},{\"id\":4,\"count\":-99999999999999999999" + rest + "}]",
          { 3, 4 } },
        { "a long integer part before a fraction", "[{\"id\":1234567890123456789012.5e-3" + rest + "}]", { most } },
        { "an exponent of eleven digits", "[{\"id\":1e99999999999" + rest + "},{\"id\":-2E+12345678901" + rest + "}]", { most, least } },
        { "a tiny number", "[{\"id\":5e-99999999999" + rest + "}]", { 0 } },
        { "long digits inside strings are text", "[{\"id\":\"123456789012345678901234567890\"" + rest + "}]", { most } },
        // JUCE reads '-' followed by anything as a number of that character.
        { "a sign without digits", "[{\"id\":-x12345678901234567890" + rest + "}]", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (idsOf (readNewsList (200, c.reply, tag)), c.ids) << c.name;

    // Digits inside a string stay text, so the title keeps its 30-digit number and '$' unchanged.
    const auto titled = readNewsList (200, "[{\"id\":1,\"title\":\"Win 123456789012345678901234567890 $\"" + rest + "}]", tag);
    ASSERT_EQ (titled.size(), 1);
    EXPECT_EQ (titled[0].title, "Win 123456789012345678901234567890 $");
}

// The first loop checks that text JUCE already reads comes back unchanged. That includes ordinary
// numbers, a lone '-' and numbers inside strings, and exponents that are long only through leading
// zeros or are nine digits long.
TEST (NewsfeedText, NumberScreenLeavesReadableRepliesAloneAndKeepsTheValueOfLongOnes)
{
    // Everything JUCE already reads safely comes back byte for byte.
    for (const auto* text : { "[]", "[1, -2, 3.25, -0.5e-7, 1E+308, 123456789012345678, -123456789012345678]",
                              "[{\"id\":2147483647,\"x\":0.12345678901234567890123456789}]",
                              "[\"-\", 'it\\'s', \"\\\"-x\\\"\", \"99999999999999999999999\"]",
                              "[1e000000000000000000005, 7e-999999999]" })
    {
        juce::String screened;
        ASSERT_TRUE (newsfeed::screenJsonNumbers (text, screened)) << text;
        EXPECT_EQ (screened, juce::String (text));
    }

    struct Case
    {
        const char* text;
        double value;
    };

    constexpr auto inf = std::numeric_limits<double>::infinity();
    // Each rewritten number must parse to this value. Thirty digits give the nearest double, and
    // leading zeros do not change the value. The minus still applies across the space, a long
    // integer part keeps its value through fraction and exponent, and an 11-digit exponent gives
    // infinity or negative zero.
    const std::vector<Case> cases {
        { "[123456789012345678901234567890]", 1.2345678901234568e29 },
        { "[- 000000000000000000000000000000012]", -12.0 },
        { "[0000000000000000000000.5]", 0.5 },
        { "[12345678901234567890.25e-10]", 1234567890.123456789025 },
        { "[1e99999999999]", inf },
        { "[-1.5e-99999999999]", -0.0 },
    };

    for (const auto& c : cases)
    {
        juce::String screened;
        ASSERT_TRUE (newsfeed::screenJsonNumbers (c.text, screened)) << c.text;

        juce::var parsed;
        ASSERT_TRUE (juce::JSON::parse (screened, parsed).wasOk()) << screened;
        EXPECT_DOUBLE_EQ (static_cast<double> (parsed[0]), c.value) << c.text << " -> " << screened;
    }
}

// Each hop is judged from the address before it. https may go to another https host, loopback http
// to loopback http under either name, and plain http up to https. https down to http, http to a
// non-loopback host, a user part, another scheme, a space or an empty target stop the chain.
TEST (NewsfeedRequest, RedirectsAreCheckedHopByHop)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool follow;
    };

    const std::vector<Case> cases {
        { "https://a.com/x", "https://a.com/y", true },
        { "https://a.com/x", "https://b.com/y", true }, // followed, but without the credential (sameOrigin)
        { "http://127.0.0.1:81/x", "http://localhost:81/y", true },
        { "http://127.0.0.1/x", "https://a.com/y", true },
        { "https://a.com/x", "http://a.com/y", false }, // never down to plain http
        { "https://a.com/x", "http://127.0.0.1/y", false },
        { "http://127.0.0.1/x", "http://a.com/y", false },
        { "https://a.com/x", "https://user@b.com/y", false },
        { "https://a.com/x", "https://a.com@b.com/y", false },
        { "https://a.com/x", "ftp://a.com/y", false },
        { "https://a.com/x", "file:///etc/passwd", false },
        { "https://a.com/x", "https://a.com/a b", false },
        { "https://a.com/x", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mayFollowRedirect (c.from, c.to), c.follow) << c.from << " -> " << c.to;
}

TEST (NewsfeedRequest, TheCredentialStaysWithItsOrigin)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };

    // Origins compare scheme, host without regard to case, and port with the scheme's default
    // filled in, so an explicit 443 on https or 80 on http matches no port. A different scheme,
    // port or subdomain does not match, nor do the two loopback names, and two empty addresses are
    // not equal.
    const std::vector<Case> cases {
        { "https://a.com/x", "https://A.com:443/y?q", true },
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080/other", true },
        { "http://[::1]:80/", "http://[::1]/", true },
        { "https://a.com/", "http://a.com/", false },
        { "https://a.com/", "https://a.com:8443/", false },
        { "https://a.com/", "https://b.a.com/", false },
        { "http://127.0.0.1:8080/", "http://localhost:8080/", false },
        { "", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sameOrigin (c.a, c.b), c.same) << c.a << " | " << c.b;

    // With false the list ends after User-Agent, with no Authorization line whatever the
    // credential.
    EXPECT_EQ (requestHeaderLines ("user:secret", false),
               juce::StringArray ({ "Content-Type: application/json", "User-Agent: Subkarn/" SUBKARN_VERSION_STRING }));
}
