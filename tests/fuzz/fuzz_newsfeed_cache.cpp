// The news cache file lives in a folder the user can edit, so any bytes may
// be found there. Reading them must never crash, and a document the feed
// writes must read back as the same markers.

#include "services/newsfeed/NewsfeedCache.h"
#include "services/newsfeed/NewsfeedList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace quorvia;

    const auto document = newsfeed::parseCacheDocument (data, size);
    const auto markers = newsfeed::markersFromDocument (document.get());

    if (document == nullptr && ! markers.isEmpty())
        __builtin_trap();

    // Round trip: the markers written as items read back unchanged. The feed
    // never writes more items than a reply may hold.
    if (markers.size() > newsfeed::maxNewsItems)
        return 0;

    juce::Array<NewsItem> items;

    for (const auto& marker : markers)
    {
        NewsItem item;
        item.id = marker.id;
        item.read = marker.read;
        item.isForThisPlugin = marker.isForThisPlugin;
        items.add (item);
    }

    const auto text = newsfeed::createCacheDocument (items, false)->toString().toStdString();
    const auto again = newsfeed::markersFromDocument (newsfeed::parseCacheDocument (text.data(), text.size()).get());

    if (again.size() != markers.size())
        __builtin_trap();

    for (int i = 0; i < markers.size(); ++i)
        if (again[i].id != markers[i].id || again[i].read != markers[i].read
            || again[i].isForThisPlugin != markers[i].isForThisPlugin)
            __builtin_trap();

    return 0;
}
