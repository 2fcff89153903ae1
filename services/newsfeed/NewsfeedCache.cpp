#include "services/newsfeed/NewsfeedCache.h"

#include "services/documents/DocumentFiles.h"
#include "services/newsfeed/NewsfeedList.h"
#include "services/newsfeed/NewsfeedText.h"
#include "services/documents/NumberText.h"

namespace quorvia::newsfeed
{

namespace
{
// Root, declaration and one tag per item, with room for a hand-edited file
// that closes every element explicitly.
constexpr int maxCacheTags = 2 * maxNewsItems + 16;
} // namespace

std::unique_ptr<juce::XmlElement> parseCacheDocument (const void* data, size_t size)
{
    juce::String text;

    if (size > maxCacheFileBytes || ! textFromUtf8 (data, size, text))
        return {};

    return parseSmallXml (text, maxCacheTags);
}

std::unique_ptr<juce::XmlElement> loadCacheDocument (const juce::File& file)
{
    const auto data = quorvia::readSmallFile (file, maxCacheFileBytes);
    if (! data)
        return {};

    return parseCacheDocument (data->getData(), data->getSize());
}

juce::Array<NewsReadMarker> markersFromDocument (const juce::XmlElement* document)
{
    juce::Array<NewsReadMarker> markers;

    // Tag names compare exactly: JUCE's hasTagName ignores case.
    if (document == nullptr || document->getTagName() != "NEWSFEED")
        return markers;

    for (const auto* child : document->getChildIterator())
    {
        if (child->getTagName() != "NEWS_ITEM")
            continue;

        NewsReadMarker marker;
        marker.id = readDecimalInt (child->getStringAttribute ("newsID"));
        marker.read = child->getBoolAttribute ("newsRead", false);
        marker.isForThisPlugin = child->getBoolAttribute ("isForThisPlugin", false);
        markers.add (marker);
    }

    return markers;
}

std::unique_ptr<juce::XmlElement> createCacheDocument (const juce::Array<NewsItem>& items, bool allRead)
{
    auto document = std::make_unique<juce::XmlElement> ("NEWSFEED");

    for (const auto& item : items)
    {
        auto* child = document->createNewChildElement ("NEWS_ITEM");
        child->setAttribute ("newsID", item.id);
        child->setAttribute ("newsRead", (allRead || item.read) ? "1" : "0");
        child->setAttribute ("isForThisPlugin", item.isForThisPlugin ? "1" : "0");
    }

    return document;
}

bool writeCacheDocument (const juce::XmlElement& document, const juce::File& file)
{
    // Two instances starting together both write the cache: each goes
    // through its own temporary and one atomic replacement.
    return writeDocumentReplacing (document, file);
}

} // namespace quorvia::newsfeed
