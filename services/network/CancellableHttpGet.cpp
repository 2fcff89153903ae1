/*
 * Runs one GET through libcurl's multi interface on the calling thread, so that its wait can be
 * woken from outside. get() builds the headers and handles, publishes the multi handle under the
 * mutex, and polls until the transfer ends; cancel() sets the flag under that same mutex and wakes
 * the poll.
 */
#include "services/network/CancellableHttpGet.h"

#include "services/network/CurlLibrary.h"

#include <memory>

namespace quorvia
{

namespace
{
struct Transfer
{
    size_t maxBodyBytes;
    juce::MemoryBlock body;
    bool tooLarge = false;
};

size_t receive (char* data, size_t size, size_t count, void* userData)
{
    auto& transfer = *static_cast<Transfer*> (userData);
    const auto bytes = size * count;

    // A body of exactly maxBodyBytes is kept; one byte more ends the transfer. With the 1 MiB
    // default, 1,048,000 bytes held plus a 1,000-byte chunk makes 1,049,000, which is over
    // 1,048,576.
    if (transfer.body.getSize() + bytes > transfer.maxBodyBytes)
    {
        transfer.tooLarge = true;
        return 0; // ends the transfer with an error
    }

    transfer.body.append (data, bytes);
    return bytes;
}

bool configure (const CurlLibrary& curl, CURL* easy, const juce::String& address,
                const CancellableHttpGet::Options& options, curl_slist* headers, Transfer& transfer)
{
    const auto timeoutMs = static_cast<long> (options.connectionTimeoutMs);
    // Rounded up to whole seconds for the low-speed window: 1500 ms gives 2 s, and anything from 1
    // to 1000 ms gives 1 s rather than 0.
    const auto timeoutSeconds = static_cast<long> ((options.connectionTimeoutMs + 999) / 1000);

    // Every option must be accepted or get() gives up. The header list and the transfer are only
    // pointed to, so both must outlive the handle.
    return curl.easySetopt (easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_HTTPGET, 1L) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
           // Abandoning the transfer must not wait for a name lookup in
           // progress: libcurl then leaves its resolver thread to finish alone.
           && curl.easySetopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_TIMEOUT_MS, static_cast<long> (options.totalTimeoutMs)) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (options.maxBodyBytes)) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_WRITEFUNCTION, receive) == CURLE_OK
           && curl.easySetopt (easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
}
} // namespace

bool CancellableHttpGet::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

void CancellableHttpGet::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    // The flag and activeMulti share one mutex with get(). Either get() sees the flag before it
    // waits, or this call finds the handle to wake, and get() cannot clear and free the handle in
    // the meantime.
    cancelled = true;

    // Wakes get() from its wait; it then sees the flag and leaves.
    if (activeMulti != nullptr)
        if (const auto* curl = CurlLibrary::get())
            curl->multiWakeup (static_cast<CURLM*> (activeMulti));
}

CancellableHttpGet::Reply CancellableHttpGet::get (const juce::String& address, const Options& options)
{
    Reply reply;

    if (isCancelled())
        return reply;

    const auto* curl = CurlLibrary::get();

    if (curl == nullptr)
        return reply;

    Transfer transfer { options.maxBodyBytes, {}, false };
    curl_slist* headerList = nullptr;

    for (const auto& header : options.headers)
    {
        auto* extended = curl->slistAppend (headerList, header.toRawUTF8());

        if (extended == nullptr)
        {
            // A failed append leaves the list built so far in place, and it is freed here because
            // nothing owns it yet.
            curl->slistFreeAll (headerList);
            return reply;
        }

        headerList = extended;
    }

    // Declared so that they go in this order: the transfer, its handle, the
    // header list the handle points to.
    const std::unique_ptr<curl_slist, void (*) (curl_slist*)> headers (headerList, curl->slistFreeAll);
    const std::unique_ptr<CURL, void (*) (CURL*)> easy (curl->easyInit(), curl->easyCleanup);
    const std::unique_ptr<CURLM, CURLMcode (*) (CURLM*)> multi (curl->multiInit(), curl->multiCleanup);

    if (easy == nullptr || multi == nullptr || ! configure (*curl, easy.get(), address, options, headers.get(), transfer)
        || curl->multiAddHandle (multi.get(), easy.get()) != CURLM_OK)
        return reply;

    {
        const std::lock_guard<std::mutex> guard (lock);

        // A cancel() that came after the first check found no handle to wake, so the flag is
        // checked again before waiting.
        if (cancelled)
        {
            curl->multiRemoveHandle (multi.get(), easy.get());
            return reply;
        }

        activeMulti = multi.get();
    }

    CURLcode result = CURLE_RECV_ERROR;
    bool finished = false;

    while (! finished && ! isCancelled())
    {
        int running = 0;

        if (curl->multiPerform (multi.get(), &running) != CURLM_OK)
            break;

        int queued = 0;

        // Drains every queued message; only a DONE message for this easy handle ends the loop,
        // with its result.
        while (auto* message = curl->multiInfoRead (multi.get(), &queued))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get())
            {
                result = message->data.result;
                finished = true;
            }
        }

        // If running reaches 0 without a DONE message, the loop also stops, and the reply then
        // stays not completed.
        if (finished || running == 0)
            break;

        // Returns on network activity, at libcurl's next time-out, or when
        // cancel() wakes it.
        if (curl->multiPoll (multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK)
            break;
    }

    {
        const std::lock_guard<std::mutex> guard (lock);
        // Cleared before the handles are removed and freed at the end of the scope, so a later
        // cancel() never wakes a freed multi handle.
        activeMulti = nullptr;
    }

    // Never waits: a name lookup still running is left to libcurl's thread.
    curl->multiRemoveHandle (multi.get(), easy.get());

    // A cancel that arrives after the transfer has finished still leaves the reply not completed.
    if (! finished || result != CURLE_OK || transfer.tooLarge || isCancelled())
        return reply;

    long status = 0;
    char* redirect = nullptr;

    if (curl->easyGetinfo (easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        return reply;

    // Since redirects are not followed, libcurl reports where a 3xx reply points; if this lookup
    // fails, only redirectTo is left empty.
    if (curl->easyGetinfo (easy.get(), CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr)
        reply.redirectTo = juce::String::fromUTF8 (redirect);

    reply.completed = true;
    reply.status = static_cast<int> (status);
    reply.body = std::move (transfer.body);
    return reply;
}

} // namespace quorvia
