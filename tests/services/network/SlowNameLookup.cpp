/*
 * Replaces getaddrinfo for the whole process. Names ending in the hanging suffix wait on one
 * shared condition variable until releaseAll or thirty seconds, then fail with EAI_AGAIN; any
 * other name goes on to the next getaddrinfo. One mutex guards the two counters and the released
 * flag that the query functions read, and nothing here sets the flag back.
 */
#include "tests/services/network/SlowNameLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <netdb.h>

namespace
{
std::mutex lock;
std::condition_variable changed;
int startedCount = 0;
int waitingCount = 0;
bool released = false;

bool isHanging (const char* name)
{
    if (name == nullptr)
        return false;

    const auto length = std::strlen (name);
    const auto suffixLength = std::strlen (slowlookup::hangingSuffix);
    // The name must be strictly longer, so the bare suffix is looked up normally.
    return length > suffixLength && std::strcmp (name + length - suffixLength, slowlookup::hangingSuffix) == 0;
}
} // namespace

namespace slowlookup
{
int started()
{
    const std::lock_guard<std::mutex> guard (lock);
    return startedCount;
}

int waiting()
{
    const std::lock_guard<std::mutex> guard (lock);
    return waitingCount;
}

void releaseAll()
{
    const std::lock_guard<std::mutex> guard (lock);
    released = true;
    changed.notify_all();
}

bool waitUntilNoneWaiting (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [] { return waitingCount == 0; });
}
} // namespace slowlookup

// Exported from the executable (see CMakeLists.txt), so that libraries
// loaded later bind to it as well.
extern "C" __attribute__ ((visibility ("default"))) int getaddrinfo (const char* node, const char* service,
                                                                     const struct addrinfo* hints, struct addrinfo** result)
{
    if (isHanging (node))
    {
        std::unique_lock<std::mutex> guard (lock);
        ++startedCount;
        ++waitingCount;
        // Each change of the counts notifies, so waitUntilNoneWaiting wakes and checks again.
        changed.notify_all();
        changed.wait_for (guard, std::chrono::seconds (30), [] { return released; });
        --waitingCount;
        changed.notify_all();
        return EAI_AGAIN;
    }

    using Lookup = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // Resolved once, on first use; RTLD_NEXT finds the getaddrinfo loaded after this one.
    static const auto next = reinterpret_cast<Lookup> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return next (node, service, hints, result);
}
