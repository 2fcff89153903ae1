#pragma once

#include "tools/clap-host/ClapHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace subkarn::test
{
constexpr const char* pluginId = "com.quorvia.subkarn";

inline std::uint32_t hashId (const char* identifier)
{
    std::uint32_t h = 0;
    for (const char* c = identifier; *c != 0; ++c)
        h = 31u * h + static_cast<unsigned char> (*c);
    return h;
}

// Loads the plug-in once per test; its settings live in a private folder.
class ClapTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv ("XDG_DATA_HOME") == nullptr)
            setenv ("XDG_DATA_HOME", "/tmp/subkarn-clap-tests-data", 1);
    }

    void SetUp() override
    {
        host::HostRuleViolations::take();
        std::string error;
        library = host::PluginLibrary::open (SUBKARN_CLAP_PATH, error);
        ASSERT_NE (library, nullptr) << error;
    }

    // Every test also runs as a strict host: a host callback on the wrong
    // thread, or a registration during init, fails it.
    void TearDown() override
    {
        for (const auto& what : host::HostRuleViolations::take())
            ADD_FAILURE() << "CLAP host rule broken: " << what;
    }

    std::unique_ptr<host::Instance> create (host::Host& h)
    {
        auto instance = std::make_unique<host::Instance> (*library, h, pluginId);
        EXPECT_TRUE (instance->valid());
        return instance;
    }

    std::unique_ptr<host::PluginLibrary> library;
};

inline std::vector<std::vector<float>> sine (int channels, std::uint32_t frames, double freq, double rate, float amp = 0.5f)
{
    std::vector<std::vector<float>> io (static_cast<size_t> (channels), std::vector<float> (frames));
    for (auto& ch : io)
        for (std::uint32_t i = 0; i < frames; ++i)
            ch[i] = amp * static_cast<float> (std::sin (2.0 * M_PI * freq * i / rate));
    return io;
}
} // namespace subkarn::test
