#include "shell/MessagePump.h"

#include "editor/XEventQueue.h"

#include <algorithm>
#include <chrono>

namespace juce
{
// JUCE's Linux run loop: dispatches one pending message, or returns false
// when none is waiting. Not in JUCE's public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace subkarn::clap
{
MessagePump::MessagePump (const clap_host_t* hostIn, std::function<void()> mainThreadWork)
    : host (hostIn), work (std::move (mainThreadWork))
{
    // Looking the host's extensions up is allowed during init; using them
    // to register anything is what has to wait.
    hostTimers = static_cast<const clap_host_timer_support_t*> (host->get_extension (host, CLAP_EXT_TIMER_SUPPORT));
    if (hostTimers != nullptr && (hostTimers->register_timer == nullptr || hostTimers->unregister_timer == nullptr))
        hostTimers = nullptr;

    hostFds = static_cast<const clap_host_posix_fd_support_t*> (host->get_extension (host, CLAP_EXT_POSIX_FD_SUPPORT));
    if (hostFds != nullptr && (hostFds->register_fd == nullptr || hostFds->unregister_fd == nullptr))
        hostFds = nullptr;

    // A host with neither can only be reached through request_callback,
    // which is allowed from any thread at any time.
    if (hostTimers == nullptr && hostFds == nullptr)
    {
        attached = true;
        startFallbackTicker();
    }
}

MessagePump::~MessagePump()
{
    stopFallbackTicker();

    if (fdListenerRegistered)
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        for (auto fd : registeredFds)
            hostFds->unregister_fd (host, fd);
        registeredFds.clear();
    }

    if (timerId != CLAP_INVALID_ID)
        hostTimers->unregister_timer (host, timerId);
}

void MessagePump::attach()
{
    if (attached)
        return;
    attached = true;

    if (hostTimers != nullptr && ! hostTimers->register_timer (host, periodMs, &timerId))
        timerId = CLAP_INVALID_ID;

    if (hostFds != nullptr)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        fdListenerRegistered = true;
        syncFds();
    }

    if (timerId == CLAP_INVALID_ID && registeredFds.empty())
        startFallbackTicker();

    // Whatever JUCE queued while we waited (async updates posted during
    // construction) goes out now rather than on the first wake-up.
    pump();
}

void MessagePump::startFallbackTicker()
{
    ticker = std::thread ([this] {
        std::unique_lock<std::mutex> lock (tickerMutex);
        while (! tickerWake.wait_for (lock, std::chrono::milliseconds (periodMs), [this] { return tickerStop; }))
            host->request_callback (host); // thread-safe by contract
    });
}

void MessagePump::stopFallbackTicker()
{
    if (! ticker.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock (tickerMutex);
        tickerStop = true;
    }
    tickerWake.notify_all();
    ticker.join();
}

void MessagePump::fdCallbacksChanged()
{
    syncFds();
}

void MessagePump::syncFds()
{
    auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (wanted.begin(), wanted.end());

    for (auto fd : registeredFds)
        if (! std::binary_search (wanted.begin(), wanted.end(), fd))
            hostFds->unregister_fd (host, fd);

    std::vector<int> now;
    for (auto fd : wanted)
    {
        if (std::find (registeredFds.begin(), registeredFds.end(), fd) != registeredFds.end()
            || hostFds->register_fd (host, fd, CLAP_POSIX_FD_READ))
            now.push_back (fd);
    }
    registeredFds = std::move (now);
}

void MessagePump::onTimer (clap_id id)
{
    if (id == timerId)
        pump();
}

void MessagePump::onFd (int fd)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    if (work)
        work();
}

void MessagePump::onMainThread()
{
    attach();
    pump();
}

void MessagePump::pump()
{
    if (work)
        work();

    subkarn::handleEventsXlibHasQueued();

    // Bounded, so a message that re-posts itself cannot keep the host's
    // main thread here.
    for (int i = 0; i < 256; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}
} // namespace subkarn::clap
