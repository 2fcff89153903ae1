#pragma once

#include <juce_core/juce_core.h>

namespace quorvia
{

/** Where the news feed asks for its list, and how it introduces itself.

    Nothing of this is compiled in: a user or packager puts it into
    "newsfeed-server.xml" in the settings folder, for example

        <NEWSFEED_SERVER endpoint="https://news.example.com/api" newsPath="news"
                         credential="user:secret" newsTag="subkarn"/>

    Without that file, or with an empty endpoint, the feed makes no request. */
struct NewsfeedServerConfig
{
    juce::String endpoint; // base address of the news server
    juce::String newsPath; // path of the list below the base address
    juce::String credential; // text sent with HTTP Basic authentication
    juce::String newsTag; // this product's tag on the server

    /** Reads the server settings file. A missing, unreadable, oversized,
        malformed or foreign file gives the empty configuration. */
    static NewsfeedServerConfig load (const juce::File& file);

    bool hasEndpoint() const;
};

} // namespace quorvia
