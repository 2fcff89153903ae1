// The news cache file, the server settings file and the careful readers
// beneath them.

#include "services/newsfeed/NewsfeedCache.h"
#include "services/newsfeed/NewsfeedServerConfig.h"
#include "services/newsfeed/NewsfeedText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <limits>
#include <vector>

using namespace quorvia;
using namespace quorvia::newsfeed;

namespace
{
// Gives each test its own directory under the system temp folder. The Uuid in the name keeps runs
// apart, and the destructor removes the directory along with whatever a test put in it, including
// the subfolder and named pipe created below.
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("subkarn-newsfeed-cache-" + juce::Uuid().toString(), ""))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    // Only builds the path inside the folder; nothing exists on disk until a test writes to it.
    juce::File file (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// The bytes go in with an explicit length, so a case may hold bytes such as 0xff that are not
// valid UTF-8. For every text the parser rejects, the tests below expect this to give an empty
// array.
juce::Array<NewsReadMarker> markersOf (const std::string& text)
{
    const auto document = parseCacheDocument (text.data(), text.size());
    return markersFromDocument (document.get());
}

// Sets just the two fields the cache writes besides the read flag; everything else keeps
// NewsItem's defaults.
NewsItem newsItem (int id, bool forThisPlugin)
{
    NewsItem item;
    item.id = id;
    item.isForThisPlugin = forThisPlugin;
    return item;
}
} // namespace

// Pins the exact bytes: a declaration, a blank line, CRLF endings, a two-space indent, and the
// attributes in the order newsID, newsRead, isForThisPlugin with flags written as 1 or 0. A
// negative id is written as it is.
TEST (NewsfeedCache, WritesOneItemPerLineInJuceDefaultFormat)
{
    TempFolder temp;
    const auto file = temp.file ("newsfeed.xml");
    juce::Array<NewsItem> items { newsItem (3, true), newsItem (-2, false) };

    ASSERT_TRUE (writeCacheDocument (*createCacheDocument (items, false), file));
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<NEWSFEED>\r\n"
               "  <NEWS_ITEM newsID=\"3\" newsRead=\"0\" isForThisPlugin=\"1\"/>\r\n"
               "  <NEWS_ITEM newsID=\"-2\" newsRead=\"0\" isForThisPlugin=\"0\"/>\r\n"
               "</NEWSFEED>\r\n");

    // The second argument of createCacheDocument sets newsRead for every item: false above wrote 0
    // on both lines, and true here must read back as read on both. isForThisPlugin still follows
    // each item.
    ASSERT_TRUE (writeCacheDocument (*createCacheDocument (items, true), file));
    const auto markers = markersFromDocument (loadCacheDocument (file).get());
    ASSERT_EQ (markers.size(), 2);
    EXPECT_TRUE (markers[0].read && markers[1].read);
    EXPECT_TRUE (markers[0].isForThisPlugin);
    EXPECT_FALSE (markers[1].isForThisPlugin);

    // A default juce::File has no path, so writeCacheDocument must return false.
    EXPECT_FALSE (writeCacheDocument (*createCacheDocument (items, true), juce::File()));
}

TEST (NewsfeedCache, ReadsMarkersTheWayTheyWereWritten)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<int> ids;
        std::vector<bool> read;
    };

    // Ids past the int range are clamped to this, as the twenty-digit case expects.
    constexpr auto most = std::numeric_limits<int>::max();
    // The cases spell out the reading rules. A missing newsID, or one without leading digits,
    // gives 0. Leading whitespace and a '+' sign are accepted, and trailing letters are ignored,
    // so " 42abc" gives 42. "true", " Yes" and "T" read as read, while "0", "no" and an empty
    // value do not; a missing newsRead counts as unread. Only direct children named exactly
    // NEWS_ITEM under a root named exactly NEWSFEED are read, so the item nested inside id 1 and
    // the lower-case tags are skipped.
    const std::vector<Case> cases {
        { "ordinary file",
          R"(<?xml version="1.0" encoding="UTF-8"?><NEWSFEED><NEWS_ITEM newsID="3" newsRead="1" isForThisPlugin="1"/>)"
          R"(<NEWS_ITEM newsID="2" newsRead="0" isForThisPlugin="0"/></NEWSFEED>)",
          { 3, 2 },
          { true, false } },
        { "id forms",
          R"(<NEWSFEED><NEWS_ITEM/><NEWS_ITEM newsID=" 42abc"/><NEWS_ITEM newsID="+7"/><NEWS_ITEM newsID="-3"/>)"
          R"(<NEWS_ITEM newsID="abc"/><NEWS_ITEM newsID="99999999999999999999"/></NEWSFEED>)",
          { 0, 42, 7, -3, 0, most },
          { false, false, false, false, false, false } },
        { "boolean forms",
          R"(<NEWSFEED><NEWS_ITEM newsRead="true"/><NEWS_ITEM newsRead=" Yes"/><NEWS_ITEM newsRead="T"/>)"
          R"(<NEWS_ITEM newsRead="0"/><NEWS_ITEM newsRead="no"/><NEWS_ITEM newsRead=""/></NEWSFEED>)",
          { 0, 0, 0, 0, 0, 0 },
          { true, true, true, false, false, false } },
        { "other children skipped",
          R"(<NEWSFEED><OTHER newsID="9"/><news_item newsID="8"/><NEWS_ITEM newsID="1"><NEWS_ITEM newsID="5"/></NEWS_ITEM></NEWSFEED>)",
          { 1 },
          { false } },
        { "foreign root", R"(<SETTINGS><NEWS_ITEM newsID="1"/></SETTINGS>)", {}, {} },
        { "root in other case", R"(<newsfeed><NEWS_ITEM newsID="1"/></newsfeed>)", {}, {} },
        { "not xml", "this is not a cache file", {}, {} },
        { "not utf-8", "<NEWSFEED><NEWS_ITEM newsID=\"1\xff\"/></NEWSFEED>", {}, {} },
        { "empty", "", {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto markers = markersOf (c.text);
        // ASSERT rather than EXPECT: with a wrong count, the loop below could index c.ids and
        // c.read past their end.
        ASSERT_EQ (static_cast<size_t> (markers.size()), c.ids.size()) << c.name;

        for (int i = 0; i < markers.size(); ++i)
        {
            EXPECT_EQ (markers[i].id, c.ids[static_cast<size_t> (i)]) << c.name << " #" << i;
            EXPECT_EQ (markers[i].read, c.read[static_cast<size_t> (i)]) << c.name << " #" << i;
        }
    }
}

TEST (NewsfeedCache, RefusesDocumentsThatCouldHurtTheParser)
{
    // A self-referencing entity would recurse until the stack overflows, and
    // a DOCTYPE may name other files to read.
    EXPECT_EQ (markersOf (R"(<!DOCTYPE NEWSFEED [<!ENTITY a "&a;">]><NEWSFEED><NEWS_ITEM newsID="&a;"/></NEWSFEED>)").size(), 0);
    // A DOCTYPE is refused even with a lower-case keyword and no internal subset.
    EXPECT_EQ (markersOf (R"(<!doctype NEWSFEED SYSTEM "/etc/passwd"><NEWSFEED/>)").size(), 0);

    // A processing instruction followed by text inside an element would
    // keep JUCE's parser going round for ever.
    EXPECT_EQ (markersOf ("<NEWSFEED>,!-<?xml version=\"1.0\"?>E\r\n<NEWS_ITEM newsID=\"1\"/></NEWSFEED>").size(), 0);
    EXPECT_EQ (markersOf ("<NEWSFEED><?pi?>x</NEWSFEED>").size(), 0);
    // A processing instruction is refused even at the top level after the declaration. The next
    // case shows that whitespace before the declaration is still accepted and its one marker read.
    EXPECT_EQ (markersOf ("<?xml version=\"1.0\"?><?pi?><NEWSFEED/>").size(), 0);
    EXPECT_EQ (markersOf ("  <?xml version=\"1.0\"?>\r\n<NEWSFEED><NEWS_ITEM newsID=\"1\"/></NEWSFEED>").size(), 1);

    // An unfinished hexadecimal reference at the very end made JUCE's parser
    // read past the text; only well-formed references get through.
    EXPECT_EQ (markersOf ("<NEWSFEED><NEWS_ITEM newsID=\"1\"/>&#x4").size(), 0);
    // A bare '&', an unknown entity name, a reference to code point zero and a lone surrogate each
    // fail the whole document, not only the attribute or text they sit in.
    EXPECT_EQ (markersOf ("<NEWSFEED>&<NEWS_ITEM newsID=\"1\"/>;</NEWSFEED>").size(), 0);
    EXPECT_EQ (markersOf ("<NEWSFEED>&unknown;<NEWS_ITEM/></NEWSFEED>").size(), 0);
    EXPECT_EQ (markersOf ("<NEWSFEED>&#0;<NEWS_ITEM/></NEWSFEED>").size(), 0);
    EXPECT_EQ (markersOf ("<NEWSFEED>&#xD800;<NEWS_ITEM/></NEWSFEED>").size(), 0);
    // The five predefined entities and decimal and hexadecimal references all pass. &#49; is the
    // digit one, so newsID reads as 12.
    EXPECT_EQ (markersOf ("<NEWSFEED>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;<NEWS_ITEM newsID=\"&#49;2\"/></NEWSFEED>")[0].id, 12);

    // Deep nesting within the size limit, and far more tags than any cache
    // the feed could have written.
    std::string deep = "<NEWSFEED>";

    // 40000 opening tags take 120000 bytes plus the root, under the size limit as the comment
    // above states, so the size check alone does not refuse this text.
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";

    EXPECT_EQ (parseCacheDocument (deep.data(), deep.size()), nullptr);

    // Too large.
    std::string large = "<NEWSFEED>" + std::string (maxCacheFileBytes, ' ') + "</NEWSFEED>";
    // maxCacheFileBytes spaces plus the 21 bytes of the two root tags exceed the limit by exactly
    // 21.
    EXPECT_EQ (parseCacheDocument (large.data(), large.size()), nullptr);
}

// loadCacheDocument must give null for a missing path, a directory, a named pipe and a file over
// the size limit, and a document only for the ordinary file at the end.
TEST (NewsfeedCache, LoadsOnlyOrdinaryFiles)
{
    TempFolder temp;

    EXPECT_EQ (loadCacheDocument (temp.file ("missing.xml")), nullptr);

    const auto folder = temp.file ("folder.xml");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (loadCacheDocument (folder), nullptr);

    // Opening a pipe for reading would block the message thread for good.
    const auto pipe = temp.file ("pipe.xml");
    // mkfifo is POSIX, so this test needs a system with named pipes; mode 0600 lets only the owner
    // read and write.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (loadCacheDocument (pipe), nullptr);

    const auto large = temp.file ("large.xml");
    // The same over-limit content as the parsing test, now reached through a file path.
    ASSERT_TRUE (large.replaceWithText ("<NEWSFEED>" + juce::String::repeatedString (" ", static_cast<int> (maxCacheFileBytes)) + "</NEWSFEED>"));
    EXPECT_EQ (loadCacheDocument (large), nullptr);

    const auto good = temp.file ("newsfeed.xml");
    ASSERT_TRUE (good.replaceWithText (R"(<NEWSFEED><NEWS_ITEM newsID="4"/></NEWSFEED>)"));
    EXPECT_EQ (markersFromDocument (loadCacheDocument (good).get()).size(), 1);
}

// load trims the endpoint, as the "full" case loses its surrounding spaces, and treats an
// all-space endpoint as none. It gives an empty endpoint for a missing file, a root other than
// NEWSFEED_SERVER, text that is not XML, and a valid element padded with 20000 spaces.
TEST (NewsfeedServerConfig, LoadsTheServerSettingsFileOrNothing)
{
    TempFolder temp;

    struct Case
    {
        const char* name;
        juce::String text; // empty: no file at all
        juce::String endpoint;
        bool hasEndpoint;
    };

    const std::vector<Case> cases {
        { "no file", {}, {}, false },
        { "full",
          R"(<NEWSFEED_SERVER endpoint=" https://news.example.com/api " newsPath="news" credential="u:p" newsTag="subkarn"/>)",
          "https://news.example.com/api", true },
        { "empty endpoint", R"(<NEWSFEED_SERVER endpoint="  " newsPath="news"/>)", "", false },
        { "foreign root", R"(<SERVER endpoint="https://news.example.com"/>)", "", false },
        { "garbage", "\x01\x02 not xml at all", "", false },
        { "huge",
          R"(<NEWSFEED_SERVER endpoint="https://news.example.com"/>)" + juce::String::repeatedString (" ", 20000),
          "", false },
    };

    for (const auto& c : cases)
    {
        const auto file = temp.file ("newsfeed-server.xml");
        // Every case uses the same path, so the previous case's file is removed first; for "no
        // file" nothing is written afterwards.
        file.deleteFile();

        if (c.text.isNotEmpty())
        {
            ASSERT_TRUE (file.replaceWithText (c.text)) << c.name;
        }

        const auto config = NewsfeedServerConfig::load (file);
        EXPECT_EQ (config.endpoint, c.endpoint) << c.name;
        EXPECT_EQ (config.hasEndpoint(), c.hasEndpoint) << c.name;
    }

    // The other three fields are checked once, after the loop, on the "full" case's text.
    const auto file = temp.file ("newsfeed-server.xml");
    ASSERT_TRUE (file.replaceWithText (cases[1].text));
    const auto config = NewsfeedServerConfig::load (file);
    EXPECT_EQ (config.newsPath, "news");
    EXPECT_EQ (config.credential, "u:p");
    EXPECT_EQ (config.newsTag, "subkarn");
}
