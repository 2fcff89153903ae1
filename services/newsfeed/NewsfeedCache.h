#pragma once

// The news cache file: which items the user has already seen. One
// "NEWS_ITEM" per item under a "NEWSFEED" root, with "newsID", "newsRead" and
// "isForThisPlugin" in that order.

#include "services/newsfeed/NewsItem.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quorvia::newsfeed
{

/** A cache file written by the feed is a few tens of kilobytes at most. */
constexpr size_t maxCacheFileBytes = 256 * 1024;

/** Parses cache file contents. Null when the bytes are not UTF-8, not
    XML, too large or too many tags for a cache the feed could have written. */
std::unique_ptr<juce::XmlElement> parseCacheDocument (const void* data, size_t size);

/** Reads and parses the cache file; null when it is missing, not an
    ordinary file, unreadable or does not parse. */
std::unique_ptr<juce::XmlElement> loadCacheDocument (const juce::File& file);

/** The markers of a parsed cache document, in document order. A null
    document or one with another root gives none. */
juce::Array<NewsReadMarker> markersFromDocument (const juce::XmlElement* document);

/** A cache document for the items; each item is read when allRead is set,
    otherwise as the item says. */
std::unique_ptr<juce::XmlElement> createCacheDocument (const juce::Array<NewsItem>& items, bool allRead);

/** Writes the document in JUCE's default XML text format and replaces the
    file in one atomic step (writeDocumentReplacing). False when that failed. */
bool writeCacheDocument (const juce::XmlElement& document, const juce::File& file);

} // namespace quorvia::newsfeed
