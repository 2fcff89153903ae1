// Closing the plug-in while its news download waits on a name server that
// never answers: the host gets its thread back at once, and unloading the
// module afterwards leaves nothing running that needs it.

#include "tests/services/network/SlowNameLookup.h"
#include "tools/clap-host/ClapHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <dlfcn.h>

using namespace subkarn;

namespace
{
bool waitFor (bool (*condition)(), int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}
} // namespace

TEST (NewsfeedUnload, ClosingDuringAHangingNameLookupIsPromptAndUnloadingIsSafe)
{
    // A data folder of our own, with a news server whose name never resolves.
    const auto home = std::filesystem::temp_directory_path()
                      / ("subkarn-unload-" + std::to_string (static_cast<long> (::getpid())));
    const auto settings = home / "Quorvia" / "Settings";
    std::filesystem::create_directories (settings);
    std::ofstream (settings / "newsfeed-server.xml")
        << "<NEWSFEED_SERVER endpoint=\"https://news" << slowlookup::hangingSuffix
        << "/api\" newsPath=\"news\" credential=\"user:secret\" newsTag=\"subkarn\"/>\n";
    ::setenv ("XDG_DATA_HOME", home.c_str(), 1);

    std::string error;
    auto library = host::PluginLibrary::open (SUBKARN_CLAP_PATH, error);
    ASSERT_NE (library, nullptr) << error;

    {
        host::Host h;
        auto instance = std::make_unique<host::Instance> (*library, h, "com.quorvia.subkarn");
        ASSERT_TRUE (instance->valid());
        ASSERT_TRUE (waitFor ([] { return slowlookup::waiting() > 0; }, 10000));

        const auto started = std::chrono::steady_clock::now();
        instance.reset();
        const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();

        // The lookup waits half a minute; the old download joined it.
        EXPECT_LT (elapsed, 2000.0);
        std::cout << "destroying the instance took " << elapsed << " ms\n";
    }

    library.reset(); // deinit and dlclose, as a host does

    // The module is gone, while libcurl's abandoned lookup still waits.
    EXPECT_EQ (::dlopen (SUBKARN_CLAP_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_GT (slowlookup::waiting(), 0);

    // Let it finish now: it returns into libcurl, which stays loaded, and
    // into nothing of ours.
    slowlookup::releaseAll();
    EXPECT_TRUE (slowlookup::waitUntilNoneWaiting (10000));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    std::filesystem::remove_all (home);
}
