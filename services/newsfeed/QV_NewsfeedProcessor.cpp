#include "services/newsfeed/QV_NewsfeedProcessor.h"

#include "services/newsfeed/NewsfeedCache.h"

#include <algorithm>

namespace quorvia
{

QV_NewsfeedProcessor::QV_NewsfeedProcessor() = default;

QV_NewsfeedProcessor::~QV_NewsfeedProcessor()
{
    stopTimer();
    cacheDocument.reset();
    items.clear();
    readMarkers.clear();
    cacheFile.clear();
    newsTag.clear();

    // Asking the thread to exit cancels its request, so this returns promptly
    // even while the server hangs; the time-out is only the outer bound.
    thread.stopThread (QV_NewsfeedThread::stopTimeoutMs);
    thread.items.clear();
}

void QV_NewsfeedProcessor::start (const juce::String& cacheFilePath,
                                  const NewsfeedServerConfig& config,
                                  bool newsfeedDisabled)
{
    if (started)
        return;

    started = true;
    cacheFile = cacheFilePath;
    newsTag = config.newsTag;
    thread.newsTag = config.newsTag;
    thread.configure (config, newsfeedDisabled);

    // A thread that cannot start downloads nothing; the take-over then
    // proceeds with an empty list instead of waiting for ever.
    if (! thread.startThread (juce::Thread::Priority::normal))
        thread.done.store (true, std::memory_order_release);

    startTimer (500);
}

juce::File QV_NewsfeedProcessor::cacheFileObject() const
{
    // Only a full path names a file; anything else (including an empty path)
    // is a cache that cannot be read or written.
    return juce::File::isAbsolutePath (cacheFile) ? juce::File (cacheFile) : juce::File();
}

bool QV_NewsfeedProcessor::cacheFileIsPresent() const
{
    return cacheFileObject().existsAsFile();
}

int QV_NewsfeedProcessor::countUnreadMarkers() const
{
    int count = 0;

    for (const auto& marker : readMarkers)
        if (! marker.read)
            ++count;

    return count;
}

void QV_NewsfeedProcessor::timerCallback()
{
    if (! thread.isDone())
        return;

    items = thread.items;
    bool changed = false;

    if (! cacheFileIsPresent())
    {
        {
            const juce::ScopedLock sl (lock);

            if (const auto document = newsfeed::createCacheDocument (items, false))
                newsfeed::writeCacheDocument (*document, cacheFileObject());
        }

        readNewsCache();
    }
    else
    {
        readNewsCache();

        const auto firstItemId = items.isEmpty() ? 0 : items.getReference (0).id;
        const auto firstMarkerId = readMarkers.isEmpty() ? 0 : readMarkers.getReference (0).id;
        changed = firstItemId != firstMarkerId || items.size() != readMarkers.size();
    }

    if (cacheFileIsPresent())
    {
        unreadCount = 0;

        if (changed)
        {
            // The list moved on since the file was written: whatever the file
            // does not know is new. The file itself waits for markAllRead.
            for (const auto& item : items)
            {
                const auto known = std::any_of (readMarkers.begin(), readMarkers.end(),
                                                [&item] (const NewsReadMarker& m) { return m.id == item.id; });
                if (! known)
                    ++unreadCount;
            }
        }
        else
        {
            unreadCount = countUnreadMarkers();
        }

        hasUnread = unreadCount > 0;
    }

    newsReady = true;
    stopTimer();
}

void QV_NewsfeedProcessor::readNewsCache()
{
    const juce::ScopedLock sl (lock);

    if (! cacheFileIsPresent())
        return;

    readMarkers.clear();
    cacheDocument = newsfeed::loadCacheDocument (cacheFileObject());
    readMarkers = newsfeed::markersFromDocument (cacheDocument.get());
}

void QV_NewsfeedProcessor::markAllRead()
{
    if (! hasUnread)
        return;

    const juce::ScopedLock sl (lock);

    if (const auto document = newsfeed::createCacheDocument (items, true))
        newsfeed::writeCacheDocument (*document, cacheFileObject());

    hasUnread = false;
    readNewsCache(); // takes the lock again; it is recursive

    if (cacheFileIsPresent())
    {
        unreadCount = countUnreadMarkers();
        hasUnread = unreadCount > 0;
    }
}

} // namespace quorvia
