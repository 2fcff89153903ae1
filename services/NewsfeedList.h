#pragma once

// The network-facing half of the news feed, kept free of threads and sockets
// so that it can be tested and fuzzed on its own: how the request is built,
// whether it may be sent at all, and how the reply becomes the item list.

#include "services/NewsItem.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quorvia::newsfeed
{

constexpr int connectionTimeoutMs = 5000;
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

/** The request carries the credential, so it is only sent over https, or
    over plain http to this machine (127.0.0.0/8, localhost, ::1). Any other
    address, and any other scheme, is refused outright rather than sent
    without the credential. */
bool mayRequest (const juce::String& address);

/** True for 127.0.0.0/8 in dotted-quad form, "localhost" and "::1"
    (with or without brackets). */
bool isLoopbackHost (const juce::String& host);

/** True for an http or https address with a host and no white space or
    control characters: the only addresses ever handed to the browser. */
bool isWebAddress (const juce::String& address);

/** The item list in a reply: only with status 200 and a JSON array, only
    items tagged newsTag or "news" whose address is a web address, each
    address with the tracking query appended. A reply that is too large, too
    deeply nested or holds too many elements gives no items. */
juce::Array<NewsItem> readNewsList (int statusCode, const juce::String& body, const juce::String& newsTag);

/** The same for the raw bytes of a reply, which must be UTF-8. */
juce::Array<NewsItem> readNewsReply (int statusCode, const void* body, size_t size, const juce::String& newsTag);

} // namespace quorvia::newsfeed
