#include "services/newsfeed/QV_NewsfeedThread.h"

#include "services/newsfeed/NewsfeedList.h"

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
    // Runs on the thread that asks this one to stop. Every later request
    // is refused, and the one in flight returns at once: download() never
    // waits for a connection, a reply or a name lookup after this.
    request.cancel();
}

juce::Array<NewsItem> QV_NewsfeedThread::download()
{
    // The user switched the feed off, or nobody configured a server: no
    // traffic at all.
    if (disabled || ! server.hasEndpoint())
        return {};

    const auto firstAddress = newsfeed::joinRequestAddress (server.endpoint, server.newsPath);

    if (! newsfeed::mayRequest (firstAddress))
        return {};

    CancellableHttpGet::Options options;
    options.connectionTimeoutMs = newsfeed::connectionTimeoutMs;
    options.maxBodyBytes = newsfeed::maxReplyBytes;

    // Redirects are followed here, not inside the request, so that every
    // hop is checked as the first address was (https, or plain http to this
    // machine only; never from https down to http), and the credential
    // goes only to the origin it was set up for.
    auto address = firstAddress;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (newsfeed::downloadDeadlineMs);

    for (int hop = 0; hop <= newsfeed::maxRedirects && ! threadShouldExit(); ++hop)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return {};
        options.totalTimeoutMs = static_cast<int> (deadline - now);
        options.headers = newsfeed::requestHeaderLines (server.credential, web::sameOrigin (address, firstAddress));
        const auto reply = request.get (address, options);

        if (! reply.completed || threadShouldExit())
            return {};

        const bool isRedirect = reply.status >= 300 && reply.status < 400 && reply.redirectTo.isNotEmpty();

        if (! isRedirect)
            return newsfeed::readNewsReply (reply.status, reply.body.getData(), reply.body.getSize(), newsTag);

        if (! newsfeed::mayFollowRedirect (address, reply.redirectTo))
            return {};

        address = reply.redirectTo;
    }

    return {}; // too many redirects
}

} // namespace quorvia
