#include "services/network/CurlLibrary.h"

#include <dlfcn.h>

#include <initializer_list>

namespace quorvia
{

namespace
{
template <typename Function>
bool bind (void* handle, Function& function, const char* name)
{
    function = reinterpret_cast<Function> (::dlsym (handle, name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    // One the host has loaded already, rather than a second TLS stack;
    // otherwise the OpenSSL build, then the GnuTLS one that most desktops
    // carry too. Both have the same interface.
    constexpr const char* names[] = { "libcurl.so.4", "libcurl-gnutls.so.4" };
    void* handle = nullptr;

    for (auto mode : { RTLD_NOLOAD, 0 })
    {
        for (auto* name : names)
            if ((handle = ::dlopen (name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE | mode)) != nullptr)
                break;

        if (handle != nullptr)
            break;
    }

    if (handle == nullptr)
        return nullptr;

    // Never freed, like the library itself.
    static CurlLibrary curl {};

    const bool complete = bind (handle, curl.globalInit, "curl_global_init")
                          && bind (handle, curl.versionInfo, "curl_version_info")
                          && bind (handle, curl.easyInit, "curl_easy_init")
                          && bind (handle, curl.easySetopt, "curl_easy_setopt")
                          && bind (handle, curl.easyGetinfo, "curl_easy_getinfo")
                          && bind (handle, curl.easyCleanup, "curl_easy_cleanup")
                          && bind (handle, curl.multiInit, "curl_multi_init")
                          && bind (handle, curl.multiAddHandle, "curl_multi_add_handle")
                          && bind (handle, curl.multiRemoveHandle, "curl_multi_remove_handle")
                          && bind (handle, curl.multiPerform, "curl_multi_perform")
                          && bind (handle, curl.multiPoll, "curl_multi_poll")
                          && bind (handle, curl.multiWakeup, "curl_multi_wakeup")
                          && bind (handle, curl.multiInfoRead, "curl_multi_info_read")
                          && bind (handle, curl.multiCleanup, "curl_multi_cleanup")
                          && bind (handle, curl.slistAppend, "curl_slist_append")
                          && bind (handle, curl.slistFreeAll, "curl_slist_free_all");

    if (! complete)
        return nullptr;

    constexpr unsigned int quickExitVersion = 0x075700; // 7.87.0
    const auto* info = curl.versionInfo (CURLVERSION_NOW);

    if (info == nullptr || info->version_num < quickExitVersion || (info->features & CURL_VERSION_ASYNCHDNS) == 0)
        return nullptr;

    // Once per process and never undone: other users of libcurl in the
    // host keep their own count.
    if (curl.globalInit (CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;

    return &curl;
}
} // namespace

const CurlLibrary* CurlLibrary::get()
{
    static const CurlLibrary* const library = load();
    return library;
}

} // namespace quorvia
