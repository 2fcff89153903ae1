#pragma once

// One HTTP GET that another thread can abandon at any moment, and whose
// abandoning never waits on the network: not on a connection, a stalled
// reply, nor a name lookup that hangs.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <mutex>

namespace quorvia
{

struct CurlLibrary;

class CancellableHttpGet
{
public:
    struct Options
    {
        int connectionTimeoutMs = 5000;
        // The whole download, however the server paces it: a server that
        // trickles just fast enough never trips the low-speed limit.
        int totalTimeoutMs = 30000;
        size_t maxBodyBytes = 1024 * 1024;
        juce::StringArray headers; // "Name: value" lines, sent in this order
    };

    struct Reply
    {
        bool completed = false; // a whole reply arrived; false on any failure, time-out or cancel
        int status = 0;
        juce::MemoryBlock body;
        juce::String redirectTo; // the absolute address of a redirect, not followed here
    };

    CancellableHttpGet() = default;

    /** Sends the request and waits for the whole reply, or until it fails,
        times out (no connection within the time-out, less than 100 bytes
        a second for as long, or the whole reply not in within
        totalTimeoutMs) or cancel() is called. Follows no redirect.
        Only http and https are spoken. Without a usable libcurl nothing is
        sent and the reply is not completed. */
    Reply get (const juce::String& address, const Options& options);

    /** Ends the current and every later get() promptly, from any thread.
        Abandoning a name lookup leaves it to finish on a thread of
        libcurl's own, which runs none of our code (see CurlLibrary). */
    void cancel();

    bool isCancelled() const;

private:
    mutable std::mutex lock;
    void* activeMulti = nullptr; // the transfer get() is waiting on, under lock
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (CancellableHttpGet)
};

} // namespace quorvia
