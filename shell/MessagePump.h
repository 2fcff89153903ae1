#pragma once

#include "shell/ClapHeaders.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace subkarn::clap
{
// Runs JUCE's message loop from the host's main thread, so that JUCE
// timers, async updates and the editor work inside a host that owns the
// event loop.
//
// Preferred: the host watches JUCE's own file descriptors (posix-fd-support),
// which wakes us exactly when JUCE has work, and a host timer
// (timer-support) as a periodic safety net; some hosts share one timer among
// all plug-ins and stop it when no editor is open, so the timer alone is not
// enough. A host with neither gets a small thread that asks for main-thread
// callbacks (request_callback) at a steady rate.
//
// Nothing is registered with the host while the plug-in's init runs: some
// hosts only look up our timer and descriptor callbacks after init has
// returned and refuse a registration they could not deliver. The owner
// calls attach() on the first main-thread call after init (on_main_thread,
// activate, gui.create); until then messages simply wait in JUCE's queue.
class MessagePump final : private juce::LinuxEventLoopInternal::Listener
{
public:
    // Reads the host's extensions and, for a host with neither timers nor
    // descriptors, starts the fallback ticker. Registers nothing.
    MessagePump (const clap_host_t* host, std::function<void()> mainThreadWork);
    ~MessagePump() override;

    // Main thread, after init: registers the timer and JUCE's descriptors
    // once. Later calls do nothing.
    void attach();
    bool isAttached() const noexcept { return attached; }

    // True when attach() is still to come and needs a main-thread call.
    bool wantsMainThreadCall() const noexcept { return ! attached && (hostTimers != nullptr || hostFds != nullptr); }

    void onTimer (clap_id timerId);
    void onFd (int fd);
    void onMainThread();

    bool usesHostTimer() const noexcept { return timerId != CLAP_INVALID_ID; }
    bool usesHostFds() const noexcept { return fdListenerRegistered; }

    static constexpr std::uint32_t periodMs = 15;

private:
    void fdCallbacksChanged() override;
    void syncFds();
    void pump();
    void startFallbackTicker();
    void stopFallbackTicker();

    const clap_host_t* const host;
    std::function<void()> work;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_posix_fd_support_t* hostFds = nullptr;
    bool attached = false;
    bool fdListenerRegistered = false;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> registeredFds;

    std::thread ticker;
    std::mutex tickerMutex;
    std::condition_variable tickerWake;
    bool tickerStop = false;
};
} // namespace subkarn::clap
