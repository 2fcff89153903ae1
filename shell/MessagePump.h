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
// timers, async updates and (later) the editor work inside a host that owns
// the event loop.
//
// Preferred: the host watches JUCE's own file descriptors (posix-fd-support),
// which wakes us exactly when JUCE has work, and a host timer
// (timer-support) as a periodic safety net; some hosts share one timer among
// all plug-ins and stop it when no editor is open, so the timer alone is not
// enough. A host with neither gets a small thread that asks for main-thread
// callbacks (request_callback) at a steady rate.
class MessagePump final : private juce::LinuxEventLoopInternal::Listener
{
public:
    MessagePump (const clap_host_t* host, std::function<void()> mainThreadWork);
    ~MessagePump() override;

    void onTimer (clap_id timerId);
    void onFd (int fd);
    void onMainThread();

    bool usesHostTimer() const noexcept { return timerId != CLAP_INVALID_ID; }
    bool usesHostFds() const noexcept { return hostFds != nullptr; }

    static constexpr std::uint32_t periodMs = 15;

private:
    void fdCallbacksChanged() override;
    void syncFds();
    void pump();
    void startFallbackTicker();

    const clap_host_t* const host;
    std::function<void()> work;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_posix_fd_support_t* hostFds = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> registeredFds;

    std::thread ticker;
    std::mutex tickerMutex;
    std::condition_variable tickerWake;
    bool tickerStop = false;
};
} // namespace subkarn::clap
