#include "tests/shell/ClapFixture.h"

#include <algorithm>

using namespace subkarn;
using subkarn::test::ClapTest;
using subkarn::test::hashId;

namespace
{
bool allFinite (const std::vector<std::vector<float>>& io)
{
    for (const auto& ch : io)
        for (auto s : ch)
            if (! std::isfinite (s))
                return false;
    return true;
}
} // namespace

TEST_F (ClapTest, ProcessesBothLayoutsAtSeveralRatesAndBlockSizes)
{
    struct Case
    {
        clap_id config;
        int channels;
        double rate;
        std::uint32_t block;
    };
    const Case cases[] = {
        { 0, 2, 44100.0, 512 },
        { 0, 2, 48000.0, 1 },
        { 1, 1, 48000.0, 64 },
        { 1, 1, 96000.0, 333 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        host::Host h;
        auto instance = create (h);
        ASSERT_TRUE (instance->selectPortsConfig (c.config));
        ASSERT_TRUE (instance->activate (c.rate, 1, c.block));
        EXPECT_EQ (instance->latency(), 0u);
        EXPECT_EQ (instance->tail(), 0u);

        auto io = test::sine (c.channels, 4096, 110.0, c.rate);
        for (std::uint32_t pos = 0; pos + c.block <= io[0].size(); pos += c.block)
            ASSERT_EQ (instance->process (io, pos, c.block), CLAP_PROCESS_CONTINUE);
        EXPECT_TRUE (allFinite (io));
    }
}

TEST_F (ClapTest, ParameterEventsInsideABlockAreApplied)
{
    host::Host h;
    auto instance = create (h);
    ASSERT_TRUE (instance->activate (48000.0, 32, 256));
    auto io = test::sine (2, 256, 220.0, 48000.0);
    // An activation that changes no value announces none: announcements
    // reach the host only with a later block, after whatever the host set or
    // restored in between.
    ASSERT_EQ (instance->process (io, 0, 256), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (instance->lastOutputEvents.empty());

    ASSERT_EQ (instance->process (io, 0, 256, { { 10, hashId ("OCT1"), 0.2 }, { 100, hashId ("OCT1"), 0.7 }, { 100, hashId ("TRK"), 0.3 }, { 300, hashId ("MIX"), 0.1 } }),
               CLAP_PROCESS_CONTINUE);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("OCT1")), 0.7f);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("TRK")), 0.3f);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("MIX")), 0.1f); // a late event still counts
    EXPECT_TRUE (allFinite (io));

    // Values the host sent reach the processor's listeners on the main
    // thread, and are not echoed back to the host.
    h.runMainLoopOnce (instance->get());
    instance->flush();
    ASSERT_EQ (instance->process (io, 0, 256), CLAP_PROCESS_CONTINUE);
    for (const auto& e : instance->lastOutputEvents)
        EXPECT_NE (e.paramId, hashId ("OCT1"));
}

TEST_F (ClapTest, HqChangesTheLatencyThroughARestart)
{
    host::Host h;
    auto instance = create (h);
    ASSERT_TRUE (instance->activate (48000.0, 32, 256));
    EXPECT_EQ (instance->latency(), 0u);

    auto io = test::sine (2, 256, 110.0, 48000.0);
    ASSERT_EQ (instance->process (io, 0, 256, { { 0, hashId ("HQ"), 1.0 } }), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (h.restartRequests, 1);

    // The host restarts the plug-in and reads the new latency.
    instance->deactivate();
    ASSERT_TRUE (instance->activate (48000.0, 32, 256));
    const auto hqLatency = instance->latency();
    EXPECT_GT (hqLatency, 0u);
    EXPECT_LT (hqLatency, 16u);
    ASSERT_EQ (instance->process (io, 0, 256), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (h.restartRequests, 1); // nothing new to report

    ASSERT_EQ (instance->process (io, 0, 256, { { 0, hashId ("HQ"), 0.0 } }), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (h.restartRequests, 2);
    instance->deactivate();
    ASSERT_TRUE (instance->activate (48000.0, 32, 256));
    EXPECT_EQ (instance->latency(), 0u);
}

TEST_F (ClapTest, ProcessingWithoutActivationOrBuffersIsHandled)
{
    host::Host h;
    auto instance = create (h);
    auto io = test::sine (2, 64, 220.0, 48000.0);
    EXPECT_EQ (instance->process (io, 0, 64), CLAP_PROCESS_ERROR);

    ASSERT_TRUE (instance->activate (48000.0, 1, 64));
    clap_process_t p {};
    p.frames_count = 64;
    EXPECT_EQ (instance->get()->process (instance->get(), &p), CLAP_PROCESS_CONTINUE);
}

// No subnormal number ever reaches the host: not from subnormal input
// passing through the dry path, nor from filters and the oversampler
// decaying towards zero after activation, in any circuit, quality or rate.
TEST_F (ClapTest, NoSubnormalSampleEverLeavesThePlugIn)
{
    const auto subnormalCount = [] (const std::vector<std::vector<float>>& io) {
        int n = 0;
        for (const auto& ch : io)
            for (const auto v : ch)
                n += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
        return n;
    };

    for (const double rate : { 8000.0, 44100.0, 192000.0 })
        for (const bool hq : { false, true })
            for (int circuit = 0; circuit < 7; ++circuit)
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, circuit " << circuit << (hq ? ", HQ" : ""));
                host::Host h;
                auto instance = create (h);
                instance->flush ({ { 0, hashId ("HQ"), hq ? 1.0 : 0.0 }, { 0, hashId ("MODS"), circuit / 24.0 } });
                std::vector<std::uint8_t> state;
                ASSERT_TRUE (instance->saveState (state));
                ASSERT_TRUE (instance->loadState (state)); // keeps HQ and the circuit through activation
                ASSERT_TRUE (instance->activate (rate, 1, 512));

                // Silence right after activation, with POWER off and on.
                for (const double power : { 0.0, 1.0 })
                {
                    std::vector<std::vector<float>> io (2, std::vector<float> (512, 0.0f));
                    instance->process (io, 0, 512, { { 0, hashId ("POWER"), power } });
                    EXPECT_EQ (subnormalCount (io), 0) << "silence, power " << power;
                }

                // Subnormal input, a tone dying away into subnormals, and
                // silence after it.
                for (int block = 0; block < 40; ++block)
                {
                    std::vector<std::vector<float>> io (2, std::vector<float> (512));
                    for (size_t c = 0; c < 2; ++c)
                        for (size_t i = 0; i < 512; ++i)
                        {
                            const auto n = static_cast<double> (block * 512 + static_cast<int> (i));
                            const double decay = std::exp (-n / (0.01 * rate));
                            const float tone = static_cast<float> (0.5 * decay * std::sin (2.0 * M_PI * 110.0 * n / rate));
                            io[c][i] = block < 4 ? static_cast<float> ((i % 3) + 1) * 1e-39f * (c == 0 ? 1.0f : -1.0f) : tone;
                        }
                    instance->process (io, 0, 512);
                    ASSERT_EQ (subnormalCount (io), 0) << "block " << block;
                }
            }
}
