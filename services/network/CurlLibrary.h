#pragma once

// libcurl, loaded the first time a download actually starts. The plug-in
// module does not link it: a host scanning plug-ins loads none of the network
// stack, and without a configured news server it is never loaded at all.

#include <curl/curl.h>

namespace quorvia
{

/** The libcurl functions the news download uses. */
struct CurlLibrary
{
    CURLcode (*globalInit) (long flags);
    curl_version_info_data* (*versionInfo) (CURLversion);
    CURL* (*easyInit)();
    CURLcode (*easySetopt) (CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo) (CURL*, CURLINFO, ...);
    void (*easyCleanup) (CURL*);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle) (CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle) (CURLM*, CURL*);
    CURLMcode (*multiPerform) (CURLM*, int*);
    CURLMcode (*multiPoll) (CURLM*, struct curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*multiWakeup) (CURLM*);
    CURLMsg* (*multiInfoRead) (CURLM*, int*);
    CURLMcode (*multiCleanup) (CURLM*);
    curl_slist* (*slistAppend) (curl_slist*, const char*);
    void (*slistFreeAll) (curl_slist*);

    /** The library, loaded and initialised on the first call; null when no
        usable libcurl is installed. Usable means 7.87 or later with an
        asynchronous resolver: only then can a request be abandoned at once
        while a name lookup hangs (CURLOPT_QUICK_EXIT), instead of waiting
        for the lookup to give up.

        The library is loaded so that it is never unloaded again, not even
        with the plug-in: a name lookup abandoned that way finishes later on
        a thread of libcurl's own, which must still find libcurl's code when
        the host has long unloaded ours. Thread-safe. */
    static const CurlLibrary* get();
};

} // namespace quorvia
