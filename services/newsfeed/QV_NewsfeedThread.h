#pragma once

#include "services/network/CancellableHttpGet.h"
#include "services/newsfeed/NewsItem.h"
#include "services/newsfeed/NewsfeedServerConfig.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace quorvia
{

/** Downloads the news list once, on its own thread, so that the host's
    message thread never waits on the network.

    The owner sets the server and newsTag before starting the thread, and
    reads items only after isDone() has returned true. Stopping the thread
    (stopThread, or destruction) also abandons a request in flight at once,
    so neither a hanging server nor a hanging name lookup holds up the host
    when it closes a project or removes the plug-in. */
class QV_NewsfeedThread : public juce::Thread,
                          private juce::Thread::Listener
{
public:
    /** Upper bound for the exit wait at destruction; abandoning the request
        ends the thread long before. */
    static constexpr int stopTimeoutMs = 14000;

    QV_NewsfeedThread();
    ~QV_NewsfeedThread() override;

    /** Where to ask, and whether to ask at all. Call before startThread. */
    void configure (const NewsfeedServerConfig& server, bool newsfeedDisabled);

    /** True once the download attempt is over, whatever its outcome. The
        acquire pairs with the release in run(), so items is complete. */
    bool isDone() const noexcept { return done.load (std::memory_order_acquire); }

    void run() override;

    juce::Array<NewsItem> items; // written only by this thread, and only before done
    juce::String newsTag; // set before the thread starts
    std::atomic<bool> done { false };

private:
    void exitSignalSent() override;
    juce::Array<NewsItem> download();

    NewsfeedServerConfig server;
    bool disabled = false;

    // What download() waits on; stopping the thread cancels it.
    CancellableHttpGet request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_NewsfeedThread)
};

} // namespace quorvia
