// The news list reader takes whatever the server (or anything between it
// and the plug-in) sends. Any bytes must give a list of web addresses with
// the tracking query and nothing a shell would act on, or nothing; a long
// number must never reach JUCE's parser as it is.

#include "services/newsfeed/NewsfeedList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace quorvia;

    const juce::String tag ("subkarn");
    const auto items = newsfeed::readNewsReply (200, data, size, tag);

    if (items.size() > newsfeed::maxNewsItems)
        __builtin_trap();

    for (const auto& item : items)
    {
        // The tracking query sits in the address's query, before any fragment.
        const auto query = item.url.upToFirstOccurrenceOf ("#", false, false).fromFirstOccurrenceOf ("?", false, false);

        if (! web::isWebAddress (item.url)
            || ! query.endsWith ("utm_source=subkarn&utm_medium=newsfeed&utm_campaign=plugin_newsfeed")
            || item.url.containsAnyOf ("$`\"\\ ")
            || (item.tags != tag && item.tags != "news")
            || item.isForThisPlugin != (item.tags == tag)
            || item.read)
            __builtin_trap();
    }

    return 0;
}
