#pragma once

// The network-facing half of the news feed, kept free of threads and sockets
// so that it can be tested and fuzzed on its own: how the request is built,
// whether it may be sent at all, and how the reply becomes the item list.

#include "services/network/WebAddress.h"
#include "services/newsfeed/NewsItem.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quorvia::newsfeed
{

constexpr int connectionTimeoutMs = 5000;
/** The whole download, redirects included; then it counts as failed. */
constexpr int downloadDeadlineMs = 30000;
constexpr int maxRedirects = 5;
/** A larger reply counts as a failed download. */
constexpr size_t maxReplyBytes = 1024 * 1024;
/** A reply listing more elements than this counts as a failed download. */
constexpr int maxNewsItems = 500;
/** The list is an array of flat objects; a little room for extra fields. */
constexpr int maxJsonDepth = 32;

/** The general tag that every product shows besides its own. */
inline const char* const generalNewsTag = "news";

/** Base address and path joined by exactly one "/". */
juce::String joinRequestAddress (const juce::String& endpoint, const juce::String& newsPath);

/** The request headers, in the order the server expects them. */
juce::String requestHeaders (const juce::String& credential);

/** The same headers as lines; without the credential when it is not for
    this host (a redirect to another origin). */
juce::StringArray requestHeaderLines (const juce::String& credential, bool withCredential);

/** The request carries the credential, so it is only sent over https, or
    over plain http to this machine (127.0.0.0/8, localhost, ::1). Any other
    address, and any other scheme, is refused outright rather than sent
    without the credential. */
bool mayRequest (const juce::String& address);

/** The address with the tracking query added to its query ('?' when it has
    none, '&' after an existing one) and before any fragment. */
juce::String withTrackingQuery (const juce::String& address, const juce::String& newsTag);

/** Whether a redirect from one request address to the next may be followed:
    the next must itself be one the plug-in may request (mayRequest), carry
    no user part, and never step down from https to plain http. */
bool mayFollowRedirect (const juce::String& from, const juce::String& to);

/** The item list in a reply: only with status 200 and a JSON array, only
    items tagged newsTag or "news" whose address web::normaliseWebAddress keeps,
    each in that form with the tracking query added. A reply that is too
    large, too deeply nested, holds too many elements or a '-' that starts
    no number gives no items; long numbers are read as far as a double holds
    them (screenJsonNumbers), ids clamped to the range of int. */
juce::Array<NewsItem> readNewsList (int statusCode, const juce::String& body, const juce::String& newsTag);

/** The same for the raw bytes of a reply, which must be UTF-8. */
juce::Array<NewsItem> readNewsReply (int statusCode, const void* body, size_t size, const juce::String& newsTag);

} // namespace quorvia::newsfeed
