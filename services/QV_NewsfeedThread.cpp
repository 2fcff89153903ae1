#include "services/QV_NewsfeedThread.h"

#include "services/NewsfeedList.h"

namespace quorvia
{

QV_NewsfeedThread::QV_NewsfeedThread()
    : juce::Thread ("Newsfeed Thread")
{
    addListener (this);
}

QV_NewsfeedThread::~QV_NewsfeedThread()
{
    stopThread (stopTimeoutMs);
    removeListener (this);
}

void QV_NewsfeedThread::configure (const NewsfeedServerConfig& newServer, bool newsfeedDisabled)
{
    jassert (! isThreadRunning());
    server = newServer;
    disabled = newsfeedDisabled;
}

void QV_NewsfeedThread::run()
{
    while (! threadShouldExit() && ! done.load (std::memory_order_relaxed))
    {
        items = download();
        done.store (true, std::memory_order_release);
        wait (500);
    }
}

void QV_NewsfeedThread::exitSignalSent()
{
    // Runs on the thread that asks this one to stop, after threadShouldExit()
    // has become true: download() either sees that flag before it publishes
    // its stream, or its stream is cancelled here.
    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

juce::Array<NewsItem> QV_NewsfeedThread::download()
{
    // The user switched the feed off, or nobody configured a server: no
    // traffic at all.
    if (disabled || ! server.hasEndpoint())
        return {};

    const auto address = newsfeed::joinRequestAddress (server.endpoint, server.newsPath);

    if (! newsfeed::mayRequest (address))
        return {};

    juce::WebInputStream stream (juce::URL::createWithoutParsing (address), false);
    stream.withExtraHeaders (newsfeed::requestHeaders (server.credential))
          .withConnectionTimeout (newsfeed::connectionTimeoutMs)
          .withNumRedirectsToFollow (newsfeed::maxRedirects);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return {};

        activeStream = &stream;
    }

    // Declared after the stream, so it is withdrawn before the stream dies.
    const juce::ScopeGuard withdrawStream { [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    } };

    if (! stream.connect (nullptr) || threadShouldExit())
        return {};

    const auto statusCode = stream.getStatusCode();

    if (statusCode != 200 || stream.getTotalLength() > static_cast<juce::int64> (newsfeed::maxReplyBytes))
        return {};

    juce::MemoryBlock body;
    char buffer[8192];

    for (;;)
    {
        const auto got = stream.read (buffer, static_cast<int> (sizeof (buffer)));

        if (got <= 0 || threadShouldExit())
            break;

        if (body.getSize() + static_cast<size_t> (got) > newsfeed::maxReplyBytes)
            return {};

        body.append (buffer, static_cast<size_t> (got));
    }

    // A transfer that broke off, timed out or was cancelled is no list.
    if (threadShouldExit() || stream.isError())
        return {};

    return newsfeed::readNewsReply (statusCode, body.getData(), body.getSize(), newsTag);
}

} // namespace quorvia
