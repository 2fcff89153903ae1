/*
 * Reads the server settings file into a NewsfeedServerConfig. An oversized, non-UTF-8 or
 * unparsable file, or one whose root is not NEWSFEED_SERVER, gives the empty configuration.
 */
#include "services/newsfeed/NewsfeedServerConfig.h"

#include "services/documents/DocumentFiles.h"
#include "services/newsfeed/NewsfeedText.h"

namespace quorvia
{

namespace
{
// A real settings file is a single element of a few hundred bytes.
constexpr size_t maxConfigFileBytes = 16 * 1024;
// A file with more '<' characters than this is refused by parseSmallXml.
constexpr int maxConfigTags = 16;
} // namespace

NewsfeedServerConfig NewsfeedServerConfig::load (const juce::File& file)
{
    const auto data = readSmallFile (file, maxConfigFileBytes);
    juce::String text;

    if (! data || ! newsfeed::textFromUtf8 (data->getData(), data->getSize(), text))
        return {};

    const auto root = newsfeed::parseSmallXml (text, maxConfigTags);

    // The tag name is compared with its exact case.
    if (root == nullptr || root->getTagName() != "NEWSFEED_SERVER")
        return {};

    NewsfeedServerConfig config;
    config.endpoint = root->getStringAttribute ("endpoint").trim();
    config.newsPath = root->getStringAttribute ("newsPath").trim();
    // The credential is left untrimmed, so any spaces around it are sent as part of it.
    config.credential = root->getStringAttribute ("credential");
    config.newsTag = root->getStringAttribute ("newsTag").trim();
    return config;
}

bool NewsfeedServerConfig::hasEndpoint() const
{
    // An endpoint made only of spaces counts as no endpoint.
    return endpoint.trim().isNotEmpty();
}

} // namespace quorvia
