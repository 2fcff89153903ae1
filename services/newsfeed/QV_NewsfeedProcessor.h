#pragma once

#include "services/newsfeed/NewsItem.h"
#include "services/newsfeed/NewsfeedServerConfig.h"
#include "services/newsfeed/QV_NewsfeedThread.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace quorvia
{

/** The audio processor's side of the news feed. On the message thread it
    takes over the downloaded list, keeps the news cache file ("newsfeed.xml"
    in the settings folder) and counts the unread items for the editor.

    Construction does no work; start() launches the download. Every function
    here runs on the message thread. */
class QV_NewsfeedProcessor : public juce::Timer
{
public:
    QV_NewsfeedProcessor();
    ~QV_NewsfeedProcessor() override;

    /** Sets the cache file and the product news tag, starts the download
        thread and the take-over timer. Never blocks: the request is made on
        the download thread. With newsfeedDisabled set, or without an endpoint
        in config, no request is made and the feed reports no items. Only the
        first call has an effect. */
    void start (const juce::String& cacheFilePath, const NewsfeedServerConfig& config, bool newsfeedDisabled);

    /** Reloads readMarkers from the cache file; a missing file keeps them. */
    void readNewsCache();

    /** Rewrites the cache file with every current item read, then recounts. */
    void markAllRead();

    /** Takes over the downloaded items once the download is over. */
    void timerCallback() override;

    juce::CriticalSection lock; // held while the cache file is written or read
    QV_NewsfeedThread thread; // the downloader
    juce::Array<NewsItem> items; // the thread's items after the download
    juce::Array<NewsReadMarker> readMarkers; // the cache file's entries as last read
    juce::String cacheFile; // full path of the cache file
    juce::String newsTag; // the product news tag
    int unreadCount = 0;
    bool hasUnread = false;
    bool newsReady = false; // true once the items have been taken over
    std::unique_ptr<juce::XmlElement> cacheDocument; // the document last parsed from the cache file
    bool active = true; // the feed exists in this build

private:
    juce::File cacheFileObject() const;
    bool cacheFileIsPresent() const;
    int countUnreadMarkers() const;

    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_NewsfeedProcessor)
};

} // namespace quorvia
