// The whole feed against a real HTTP server on the loopback address: the
// download thread, the take-over on the message thread and the cache file.

#include "tests/services/newsfeed/NewsfeedTestServer.h"
#include "tests/services/network/SlowNameLookup.h"

#include "services/network/CancellableHttpGet.h"
#include "services/newsfeed/NewsfeedCache.h"
#include "services/newsfeed/NewsfeedList.h"
#include "services/newsfeed/QV_NewsfeedProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quorvia;
using newsfeedtest::Reply;

namespace
{
// Builds the JSON array the test server returns, one object per id in the given order. Even ids
// are tagged "subkarn", the product tag in config(), so they come back marked for this plugin; odd
// ids are tagged "news".
juce::String listOf (const std::vector<int>& ids)
{
    juce::StringArray elements;

    for (auto id : ids)
        elements.add ("{\"id\":" + juce::String (id) + ",\"title\":\"Item " + juce::String (id)
                      + "\",\"url\":\"https://example.com/" + juce::String (id) + "\",\"tags\":\""
                      + (id % 2 == 0 ? "subkarn" : "news") + "\"}");

    return "[" + elements.joinIntoString (",") + "]";
}

// Only the body is set; status and the other reply settings keep Reply's defaults, which the tests
// rely on to deliver the list.
Reply listReply (const std::vector<int>& ids)
{
    Reply reply;
    reply.body = listOf (ids);
    return reply;
}

// Pumps the message loop in slices of up to 20 ms until condition holds, and returns false once
// the millisecond counter passes the deadline. The condition is checked before each slice, so one
// that already holds returns at once. The feed's take-over runs on the message thread, so waiting
// here without dispatching would never see newsReady change.
bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    return true;
}

// One cache entry to put in a file before a feed starts.
struct Marker
{
    int id;
    bool read;
};

// Produces the same layout writeCacheDocument writes, with isForThisPlugin always 0. A test can
// then compare the file after a run, byte for byte, with what it put there.
juce::String cacheText (const std::vector<Marker>& markers)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<NEWSFEED>\r\n");

    for (const auto& m : markers)
        text << "  <NEWS_ITEM newsID=\"" << m.id << "\" newsRead=\"" << (m.read ? "1" : "0")
             << "\" isForThisPlugin=\"0\"/>\r\n";

    return text + "</NEWSFEED>\r\n";
}

std::vector<int> idsOf (const juce::Array<NewsItem>& items)
{
    std::vector<int> ids;

    for (const auto& item : items)
        ids.push_back (item.id);

    return ids;
}

// The test server is a member, so it already exists when SetUp checks that it is listening. Each
// test gets a fresh folder, and so a cache path no earlier test has touched.
class NewsfeedFeed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isListening());
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("subkarn-newsfeed-feed-" + juce::Uuid().toString(), "");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Returns the same path on every call, so several feeds in one test share one cache file.
    juce::File cacheFile() const { return folder.getChildFile ("newsfeed.xml"); }

    // Requests go to /news on the test server, carrying the credential whose header line the
    // request tests check. "subkarn" is the product tag that marks even ids as this plugin's.
    NewsfeedServerConfig config() const { return { server.address(), "news", "user:secret", "subkarn" }; }

    // Returns as soon as start has been called; the download and take-over go on without waiting,
    // which the destruction tests need.
    std::unique_ptr<QV_NewsfeedProcessor> startFeed (const NewsfeedServerConfig& serverConfig, bool disabled = false)
    {
        auto feed = std::make_unique<QV_NewsfeedProcessor>();
        feed->start (cacheFile().getFullPathName(), serverConfig, disabled);
        return feed;
    }

    // One instance from start to take-over.
    std::unique_ptr<QV_NewsfeedProcessor> runFeed (const NewsfeedServerConfig& serverConfig,
                                                   bool disabled = false,
                                                   int timeoutMs = 10000)
    {
        auto feed = startFeed (serverConfig, disabled);
        // EXPECT rather than ASSERT: the feed is returned even after a time-out, so the caller's
        // own checks still run and report.
        EXPECT_TRUE (runUntil ([&] { return feed->newsReady; }, timeoutMs));
        return feed;
    }

    newsfeedtest::Server server;
    juce::File folder;
};
} // namespace

// With no cache file, every item counts as unread and the file is written from the list with
// newsRead 0. isForThisPlugin comes from each item's tag, so the even ids 4 and 2 get 1. The item
// address gains the tracking query, and no timer is left running after the take-over.
TEST_F (NewsfeedFeed, FirstRunWritesTheCacheWithEveryItemUnread)
{
    server.setReply ("/news", listReply ({ 4, 3, 2 }));

    const auto feed = runFeed (config());

    EXPECT_EQ (idsOf (feed->items), (std::vector<int> { 4, 3, 2 }));
    EXPECT_EQ (feed->items[0].url, "https://example.com/4?utm_source=subkarn&utm_medium=newsfeed&utm_campaign=plugin_newsfeed");
    EXPECT_TRUE (feed->items[0].isForThisPlugin);
    EXPECT_EQ (feed->unreadCount, 3);
    EXPECT_TRUE (feed->hasUnread);
    EXPECT_FALSE (feed->isTimerRunning());
    EXPECT_EQ (feed->readMarkers.size(), 3);
    ASSERT_NE (feed->cacheDocument, nullptr);
    EXPECT_EQ (cacheFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<NEWSFEED>\r\n"
               "  <NEWS_ITEM newsID=\"4\" newsRead=\"0\" isForThisPlugin=\"1\"/>\r\n"
               "  <NEWS_ITEM newsID=\"3\" newsRead=\"0\" isForThisPlugin=\"0\"/>\r\n"
               "  <NEWS_ITEM newsID=\"2\" newsRead=\"0\" isForThisPlugin=\"1\"/>\r\n"
               "</NEWSFEED>\r\n");
}

// Each case writes its file, runs a fresh feed and then checks that the file is unchanged byte for
// byte. "new first item" lists 4, 3, 2 against a file headed by 3, so only id 4, missing from the
// file, counts: 1. "longer list" has three items against two markers, so only id 1 counts, even
// though the file marks 3 and 2 unread.
TEST_F (NewsfeedFeed, CountsAgainstTheCacheFileWithoutRewritingIt)
{
    struct Case
    {
        const char* name;
        std::vector<int> list;
        std::vector<Marker> file;
        int unread;
    };

    const std::vector<Case> cases {
        // Same first id and length: the file's unread markers count.
        { "same list", { 3, 2, 1 }, { { 3, true }, { 2, false }, { 1, false } }, 2 },
        { "same list all read", { 3, 2, 1 }, { { 3, true }, { 2, true }, { 1, true } }, 0 },
        // Otherwise the items the file does not know count, read or not.
        { "new first item", { 4, 3, 2 }, { { 3, true }, { 2, true }, { 1, true } }, 1 },
        { "longer list", { 3, 2, 1 }, { { 3, false }, { 2, false } }, 1 },
        { "empty list", {}, { { 3, false } }, 0 },
        { "empty file", { 3, 2 }, {}, 2 },
    };

    for (const auto& c : cases)
    {
        server.setReply ("/news", listReply (c.list));
        const auto before = cacheText (c.file);
        ASSERT_TRUE (cacheFile().replaceWithText (before));

        const auto feed = runFeed (config());

        EXPECT_EQ (feed->unreadCount, c.unread) << c.name;
        EXPECT_EQ (feed->hasUnread, c.unread > 0) << c.name;
        // readMarkers holds one entry per marker in the file, whatever the list contains.
        EXPECT_EQ (feed->readMarkers.size(), static_cast<int> (c.file.size())) << c.name;
        EXPECT_EQ (cacheFile().loadFileAsString(), before) << c.name;
    }
}

TEST_F (NewsfeedFeed, MarkAllReadRewritesTheFileWithTheCurrentItems)
{
    server.setReply ("/news", listReply ({ 3, 2, 1 }));
    // Four markers against a three-item list differ in length, so only unknown ids would count.
    // Ids 3, 2 and 1 are all in the file, which gives 0 even though the file marks 2 and 1 unread.
    ASSERT_TRUE (cacheFile().replaceWithText (cacheText ({ { 9, false }, { 3, true }, { 2, false }, { 1, false } })));

    const auto feed = runFeed (config());
    ASSERT_EQ (feed->unreadCount, 0); // the list changed, and every item is known
    EXPECT_FALSE (feed->hasUnread);

    // Nothing unread: the file stays as it is.
    feed->markAllRead();
    // The marker count stays at the file's four, including id 9, which the feed no longer lists.
    EXPECT_EQ (feed->readMarkers.size(), 4);

    // A fresh instance over the first-run file has all three unread.
    cacheFile().deleteFile();
    // The first feed is still alive. This one starts from a missing file, so it writes all three
    // items unread and counts 3.
    const auto next = runFeed (config());
    ASSERT_EQ (next->unreadCount, 3);

    // Now something is unread, so the file is rewritten from the current items, each marked read,
    // with isForThisPlugin again following the tag: only id 2 is even.
    next->markAllRead();

    EXPECT_EQ (next->unreadCount, 0);
    EXPECT_FALSE (next->hasUnread);
    EXPECT_EQ (next->readMarkers.size(), 3);
    EXPECT_EQ (cacheFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<NEWSFEED>\r\n"
               "  <NEWS_ITEM newsID=\"3\" newsRead=\"1\" isForThisPlugin=\"0\"/>\r\n"
               "  <NEWS_ITEM newsID=\"2\" newsRead=\"1\" isForThisPlugin=\"1\"/>\r\n"
               "  <NEWS_ITEM newsID=\"1\" newsRead=\"1\" isForThisPlugin=\"0\"/>\r\n"
               "</NEWSFEED>\r\n");

    // The instance after that sees the same list with everything read.
    const auto third = runFeed (config());
    // The list has the same first id and length as the file, and every marker is read, so nothing
    // counts.
    EXPECT_EQ (third->unreadCount, 0);
}

// The file has 3 read and 1 unread. The list 4, 3 has a different first id, so only the unknown 4
// counts. After markAllRead the file lists exactly the current items in list order, both read, and
// the marker for 1 is gone.
TEST_F (NewsfeedFeed, MarkAllReadDropsMarkersOfItemsThatLeftTheFeed)
{
    server.setReply ("/news", listReply ({ 4, 3 }));
    ASSERT_TRUE (cacheFile().replaceWithText (cacheText ({ { 3, true }, { 1, false } })));

    const auto feed = runFeed (config());
    ASSERT_EQ (feed->unreadCount, 1); // item 4 is new

    feed->markAllRead();

    const auto markers = newsfeed::markersFromDocument (newsfeed::loadCacheDocument (cacheFile()).get());
    ASSERT_EQ (markers.size(), 2);
    EXPECT_EQ (markers[0].id, 4);
    EXPECT_EQ (markers[1].id, 3);
    EXPECT_TRUE (markers[0].read && markers[1].read);
    EXPECT_EQ (feed->unreadCount, 0);
}

TEST_F (NewsfeedFeed, UnusableCacheFileCountsEveryItemOrNothing)
{
    server.setReply ("/news", listReply ({ 3, 2, 1 }));

    // A folder in the file's place: nothing can be written or read, so there
    // is no count, yet the items are there.
    ASSERT_TRUE (cacheFile().createDirectory());
    {
        // The inner braces destroy this feed before the folder in the file's place is removed
        // below.
        const auto feed = runFeed (config());
        EXPECT_EQ (feed->items.size(), 3);
        EXPECT_EQ (feed->unreadCount, 0);
        EXPECT_FALSE (feed->hasUnread);
    }
    // The directory must go before the next part can write a file at that path.
    ASSERT_TRUE (cacheFile().deleteRecursively());

    // A foreign or unreadable file gives no markers: every item is new, and
    // the file is left alone.
    for (const auto& text : { juce::String ("<SETTINGS><NEWS_ITEM newsID=\"3\"/></SETTINGS>"),
                              juce::String ("garbage, not xml"),
                              juce::String ("<!DOCTYPE x [<!ENTITY a \"&a;\">]><NEWSFEED a=\"&a;\"/>") })
    {
        // Each text here gives no markers, so all three items are unknown and count, yet the feed
        // must not replace the file.
        ASSERT_TRUE (cacheFile().replaceWithText (text));
        const auto feed = runFeed (config());
        EXPECT_EQ (feed->unreadCount, 3) << text;
        EXPECT_TRUE (feed->readMarkers.isEmpty()) << text;
        EXPECT_EQ (cacheFile().loadFileAsString(), text);
    }

    // No usable path at all.
    auto feed = std::make_unique<QV_NewsfeedProcessor>();
    // An empty path behaves like the folder case above: the items arrive, but nothing is counted.
    feed->start ({}, config(), false);
    ASSERT_TRUE (runUntil ([&] { return feed->newsReady; }, 10000));
    EXPECT_EQ (feed->items.size(), 3);
    EXPECT_EQ (feed->unreadCount, 0);
}

// Each case must still end the download thread and reach newsReady, with no items and nothing
// counted.
TEST_F (NewsfeedFeed, FailedDownloadsGiveNoItems)
{
    const auto list = listOf ({ 3, 2, 1 });
    // maxReplyBytes spaces between two brackets make a body 2 bytes over the limit. One case
    // announces that size in Content-Length and one does not, so in the second the size only shows
    // while reading.
    const auto oversized = "[" + juce::String::repeatedString (" ", static_cast<int> (newsfeed::maxReplyBytes)) + "]";

    struct Case
    {
        const char* name;
        Reply reply;
    };

    auto make = [] (int status, const juce::String& body, bool sendLength = true) {
        Reply r;
        r.status = status;
        r.body = body;
        r.sendContentLength = sendLength;
        return r;
    };

    // A 302 whose Location is /news itself, so every hop leads back to the same redirect.
    auto redirectLoop = make (302, "");
    redirectLoop.extraHeaders.set ("Location", "/news");

    const std::vector<Case> cases {
        { "status 404", make (404, list) },
        { "status 500", make (500, list) },
        { "an object", make (200, "{\"id\":1}") },
        { "garbage", make (200, "<html><body>Bad gateway</body></html>") },
        { "empty body", make (200, "") },
        { "oversized, announced", make (200, oversized) },
        { "oversized, not announced", make (200, oversized, false) },
        { "endless redirects", redirectLoop },
    };

    for (const auto& c : cases)
    {
        server.setReply ("/news", c.reply);
        // Removing the file keeps each case on the first-run path.
        cacheFile().deleteFile();

        const auto feed = runFeed (config());

        EXPECT_TRUE (feed->newsReady) << c.name;
        EXPECT_TRUE (feed->thread.isDone()) << c.name;
        EXPECT_TRUE (feed->items.isEmpty()) << c.name;
        EXPECT_EQ (feed->unreadCount, 0) << c.name;
    }

    // The redirect loop was followed five times, then given up.
    const auto requests = server.requests();
    // The server's request log spans all cases. The seven cases without a redirect make one
    // request each, and the loop makes its first request plus five followed hops, 6 in all. So the
    // total is 13, and 13 - 6 = 7, one per other case.
    ASSERT_GE (requests.size(), 6u);
    EXPECT_EQ (requests.size() - 6, static_cast<size_t> (cases.size() - 1));
}

// A 301 from the configured path to /news is followed, and the list comes from the new place.
TEST_F (NewsfeedFeed, FollowsARedirectToTheList)
{
    Reply moved;
    moved.status = 301;
    moved.extraHeaders.set ("Location", "/news");
    server.setReply ("/old", moved);
    server.setReply ("/news", listReply ({ 2, 1 }));

    auto moving = config();
    moving.newsPath = "old";
    const auto feed = runFeed (moving);

    EXPECT_EQ (idsOf (feed->items), (std::vector<int> { 2, 1 }));
}

TEST_F (NewsfeedFeed, RedirectsToAnotherOriginGoWithoutTheCredentialOrNotAtAll)
{
    // 127.0.0.1 and localhost are the same server but not the same origin.
    const auto port = server.address().fromLastOccurrenceOf (":", false, false);
    Reply elsewhere;
    elsewhere.status = 302;
    elsewhere.extraHeaders.set ("Location", "http://localhost:" + port + "/news");
    server.setReply ("/old", elsewhere);
    server.setReply ("/news", listReply ({ 2, 1 }));

    auto moving = config();
    moving.newsPath = "old";
    const auto feed = runFeed (moving);

    EXPECT_EQ (idsOf (feed->items), (std::vector<int> { 2, 1 }));
    const auto requests = server.requests();
    // Exactly two requests. The first, to the configured origin, carries the credential; the
    // second goes to the other origin.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_TRUE (requests[0].headerLines.contains ("Authorization: Basic dXNlcjpzZWNyZXQ="));
    EXPECT_TRUE (requests[1].requestLine.startsWith ("GET /news "));

    // No Authorization line, in any letter case, may reach the second origin.
    for (const auto& line : requests[1].headerLines)
        EXPECT_FALSE (line.startsWithIgnoreCase ("Authorization")) << line;

    // Plain http to anywhere but this machine is never followed.
    Reply away;
    away.status = 301;
    away.extraHeaders.set ("Location", "http://192.0.2.1/news");
    server.setReply ("/old", away);
    const auto refused = runFeed (moving);

    EXPECT_TRUE (refused->items.isEmpty());
    // Only the request to /old was added; the refused redirect target was never contacted.
    EXPECT_EQ (server.requests().size(), 3u);
}

TEST_F (NewsfeedFeed, DestructionDuringAHangingNameLookupReturnsPromptly)
{
    auto hanging = config();
    // The host ends with slowlookup::hangingSuffix, whose lookups the test helper holds until
    // releaseAll, so the download thread sits in name resolution.
    hanging.endpoint = "https://news" + juce::String (slowlookup::hangingSuffix) + "/api";
    const auto lookupsBefore = slowlookup::started();

    auto feed = startFeed (hanging);
    // Destruction is timed only once a lookup has begun, shown by slowlookup::started rising past
    // its value before this feed.
    ASSERT_TRUE (runUntil ([&] { return slowlookup::started() > lookupsBefore; }, 10000));
    EXPECT_FALSE (feed->thread.isDone());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // reset destroys the feed, which has to stop its thread; the elapsed time covers that alone.
    feed.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

    // The lookup waits up to 30 s; libcurl used to join it on cancel.
    EXPECT_LT (elapsed, 2000.0);
    std::cout << "destruction took " << elapsed << " ms\n";

    // The abandoned lookup ends on libcurl's own thread.
    slowlookup::releaseAll();
    // Waits up to 10 s for the released lookups, so none is left waiting when the next test
    // starts.
    EXPECT_TRUE (slowlookup::waitUntilNoneWaiting (10000));
}

TEST_F (NewsfeedFeed, ASilentServerTimesOut)
{
    // A silent reply never answers, so only the client's time-outs can end the download.
    Reply silent;
    silent.behaviour = Reply::Behaviour::silent;
    server.setReply ("/news", silent);

    // The connection time-out is 5 s; allow for a loaded machine.
    const auto feed = runFeed (config(), false, 20000);

    // After the time-out the thread has finished and nothing was delivered.
    EXPECT_TRUE (feed->thread.isDone());
    EXPECT_TRUE (feed->items.isEmpty());
}

// 200 bytes a second keeps clear of the low-speed limit; the whole download
// still ends at its deadline instead of running for as long as the server
// likes (a megabyte would take well over an hour).
TEST_F (NewsfeedFeed, ATricklingServerIsCutOffAtTheDownloadsDeadline)
{
    Reply trickling;
    trickling.behaviour = Reply::Behaviour::trickle;
    // At 200 bytes a second, these 100000 bytes would take 500 s, so only the 2000 ms total
    // time-out set below can end the request in time.
    trickling.body = juce::String::repeatedString ("x", 100000);
    server.setReply ("/news", trickling);

    // Uses CancellableHttpGet directly with its own deadline, not through the feed.
    quorvia::CancellableHttpGet request;
    quorvia::CancellableHttpGet::Options options;
    options.totalTimeoutMs = 2000;
    const auto reply = request.get (server.address() + "/news", options);

    // The cut-off reply is reported as not completed and carries only part of the body.
    EXPECT_FALSE (reply.completed);
    EXPECT_LT (reply.body.getSize(), 100000u);
}

TEST_F (NewsfeedFeed, SendsTheHeadersInOrderWithTheBasicCredential)
{
    server.setReply ("/api/news", listReply ({ 1 }));
    auto withPath = config();
    // The endpoint carries a path and newsPath a leading slash; the request line shows they join
    // with one slash.
    withPath.endpoint = server.address() + "/api";
    withPath.newsPath = "/news";

    const auto feed = runFeed (withPath);
    ASSERT_EQ (feed->items.size(), 1);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].requestLine, "GET /api/news HTTP/1.1");

    const auto& lines = requests[0].headerLines;
    // indexOf gives -1 for a missing line, so the three comparisons below check presence and order
    // together: Content-Type, then User-Agent, then Authorization.
    const auto contentType = lines.indexOf ("Content-Type: application/json");
    const auto userAgent = lines.indexOf ("User-Agent: Subkarn/" SUBKARN_VERSION_STRING);
    const auto authorization = lines.indexOf ("Authorization: Basic dXNlcjpzZWNyZXQ=");

    EXPECT_GE (contentType, 0) << lines.joinIntoString ("\n");
    EXPECT_GT (userAgent, contentType);
    EXPECT_GT (authorization, userAgent);

    // Counted without regard to case, so a second User-Agent line in any spelling would show up.
    int userAgents = 0;

    for (const auto& line : lines)
        if (line.startsWithIgnoreCase ("User-Agent:"))
            ++userAgents;

    EXPECT_EQ (userAgents, 1);
}

TEST_F (NewsfeedFeed, MakesNoRequestWhenOffOrNotConfigured)
{
    server.setReply ("/news", listReply ({ 3, 2, 1 }));

    struct Case
    {
        const char* name;
        NewsfeedServerConfig config;
        bool disabled;
    };

    // A blank endpoint, a default config and a non-http scheme must each lead to no request, and
    // so must a configured feed started disabled.
    auto noEndpoint = config();
    noEndpoint.endpoint = "  ";
    auto otherScheme = config();
    otherScheme.endpoint = otherScheme.endpoint.replace ("http://", "ftp://");

    const std::vector<Case> cases {
        { "disabled", config(), true },
        { "no endpoint", noEndpoint, false },
        { "nothing configured", {}, false },
        { "not http", otherScheme, false },
    };

    for (const auto& c : cases)
    {
        const auto feed = runFeed (c.config, c.disabled);
        EXPECT_TRUE (feed->newsReady) << c.name;
        EXPECT_TRUE (feed->items.isEmpty()) << c.name;
    }

    // Checked once after all cases, since the server's log accumulates across them.
    EXPECT_TRUE (server.requests().empty());
}

TEST_F (NewsfeedFeed, DestructionDuringAHangingDownloadReturnsPromptly)
{
    // The body is a valid list followed by 100000 spaces, and the server stops sending partway
    // through the body, so the client waits in its read.
    auto stalled = listReply ({ 3, 2, 1 });
    stalled.body = stalled.body + juce::String::repeatedString (" ", 100000);
    stalled.behaviour = Reply::Behaviour::stallInsideBody;

    Reply silent;
    silent.behaviour = Reply::Behaviour::silent;

    for (const auto& reply : { stalled, silent })
    {
        server.setReply ("/news", reply);
        const auto requestsBefore = server.requests().size();

        auto feed = startFeed (config());
        // Waiting until the server logs this feed's request makes sure the connection exists
        // before the feed is destroyed.
        ASSERT_TRUE (runUntil ([&] { return server.requests().size() > requestsBefore; }, 10000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // let the client sit in its read

        EXPECT_FALSE (feed->thread.isDone());

        const auto started = juce::Time::getMillisecondCounterHiRes();
        feed.reset();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

        // The thread's 14 s bound must not be what ends it.
        EXPECT_LT (elapsed, 2000.0);
        // RecordProperty also stores the time in the test report.
        RecordProperty ("destructionMs", juce::String (elapsed, 1).toStdString());
        std::cout << "destruction took " << elapsed << " ms\n";
    }
}

// Construction without start must not start the thread or the timer, contact the server or create
// the cache file.
TEST_F (NewsfeedFeed, ConstructionAloneDoesNothing)
{
    {
        QV_NewsfeedProcessor feed;
        EXPECT_TRUE (feed.active);
        EXPECT_FALSE (feed.thread.isThreadRunning());
        EXPECT_FALSE (feed.isTimerRunning());
    }

    EXPECT_TRUE (server.requests().empty());
    EXPECT_FALSE (cacheFile().exists());
}
