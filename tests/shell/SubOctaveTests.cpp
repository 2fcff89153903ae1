// The product works when loaded like a DAW loads it: a steady tone comes out
// one or two octaves down in every circuit, mono and stereo, HQ on and off.

#include "tests/shell/ClapFixture.h"


using namespace subkarn;
using subkarn::test::ClapTest;
using subkarn::test::hashId;

namespace
{
// Fundamental period in samples: the first lag whose normalised
// autocorrelation comes within 10 % of the best one in the search range.
// (A sub-octave is the input times a square wave, so its strongest partial
// need not be its lowest; its period is what defines the octave.)
double periodOf (const std::vector<float>& x, size_t start, size_t length, int minLag, int maxLag)
{
    std::vector<double> r (static_cast<size_t> (maxLag + 1), 0.0);
    double best = -1.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double num = 0, e0 = 0, e1 = 0;
        for (size_t i = start; i < start + length; ++i)
        {
            const double a = x[i], b = x[i + static_cast<size_t> (lag)];
            num += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[static_cast<size_t> (lag)] = num / std::sqrt (e0 * e1 + 1e-30);
        best = std::max (best, r[static_cast<size_t> (lag)]);
    }
    for (int lag = minLag + 1; lag < maxLag; ++lag)
    {
        const auto v = r[static_cast<size_t> (lag)];
        if (v >= 0.9 * best && v >= r[static_cast<size_t> (lag - 1)] && v >= r[static_cast<size_t> (lag + 1)])
            return lag;
    }
    return -1;
}

// Power of one frequency (Goertzel).
double powerAt (const std::vector<float>& x, size_t start, size_t length, double freq, double rate)
{
    const double w = 2.0 * M_PI * freq / rate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0, s2 = 0;
    for (size_t i = start; i < start + length; ++i)
    {
        const double s0 = static_cast<double> (x[i]) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

struct Case
{
    int circuit;
    bool oct2; // OCT2 up instead of OCT1
};
} // namespace

TEST_F (ClapTest, SubOctavesInEveryCircuitLayoutAndQuality)
{
    const Case cases[] = {
        { 0, false },
        { 1, false },
        { 2, false },
        { 3, false },
        { 4, false },
        { 5, false },
        { 6, false },
        { 0, true },
        { 1, true },
        { 2, true },
        { 6, true },
    };
    constexpr double rate = 48000.0;
    constexpr double input = 110.0;
    constexpr std::uint32_t block = 256;
    constexpr std::uint32_t total = 282 * block; // 1.5 s: the tracker and smoothers settle first

    for (const auto& c : cases)
        for (const bool stereo : { true, false })
            for (const bool hq : { false, true })
            {
                SCOPED_TRACE (::testing::Message() << "circuit " << c.circuit << (c.oct2 ? " oct2" : " oct1")
                                                   << (stereo ? " stereo" : " mono") << (hq ? " HQ" : ""));
                host::Host h;
                auto instance = create (h);
                ASSERT_TRUE (instance->selectPortsConfig (stereo ? 0 : 1));
                // Offline, as a bounce: the block waits for the pitch tracker,
                // so the result does not depend on thread timing.
                auto* render = instance->extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
                ASSERT_TRUE (render->set (instance->get(), CLAP_RENDER_OFFLINE));
                ASSERT_TRUE (instance->activate (rate, 1, block));
                // Values set before the first activation return to their
                // defaults there, so the settings go with the first block.
                const std::vector<host::ParamChange> settings = {
                    { 0, hashId ("MODS"), c.circuit / 24.0 }, { 0, hashId ("DRY"), 0.0 }, { 0, hashId ("OCT1"), c.oct2 ? 0.0 : 1.0 }, { 0, hashId ("OCT2"), c.oct2 ? 1.0 : 0.0 }, { 0, hashId ("HQ"), hq ? 1.0 : 0.0 }
                };

                auto io = test::sine (stereo ? 2 : 1, total, input, rate);
                for (std::uint32_t pos = 0; pos < total; pos += block)
                    ASSERT_EQ (instance->process (io, pos, block, pos == 0 ? settings : std::vector<host::ParamChange> {}),
                               CLAP_PROCESS_CONTINUE);
                EXPECT_EQ (h.restartRequests, hq ? 1 : 0);

                const double expected = rate / (input / (c.oct2 ? 4.0 : 2.0));
                for (const auto& channel : io)
                {
                    if (c.circuit == 6)
                    {
                        // Poly splices segments, so it has no strict period:
                        // the shifted pitch must dominate the played one.
                        const auto sub = powerAt (channel, 48000, 24000, rate / expected, rate);
                        const auto played = powerAt (channel, 48000, 24000, input, rate);
                        EXPECT_GT (sub, 4.0 * played);
                        continue;
                    }
                    const auto period = periodOf (channel, 48000, 12000, 200, 2 * static_cast<int> (expected));
                    EXPECT_NEAR (period, expected, expected * 0.02);
                }
            }
}

TEST_F (ClapTest, OfflineBouncesAreIdentical)
{
    constexpr std::uint32_t block = 128;
    std::vector<std::vector<float>> outputs[2];
    for (auto& io : outputs)
    {
        host::Host h;
        auto instance = create (h);
        auto* render = instance->extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
        ASSERT_TRUE (render->set (instance->get(), CLAP_RENDER_OFFLINE));
        ASSERT_TRUE (instance->activate (44100.0, 1, block));
        io = test::sine (2, 300 * block, 82.4, 44100.0);
        for (std::uint32_t pos = 0; pos < io[0].size(); pos += block)
            ASSERT_EQ (instance->process (io, pos, block), CLAP_PROCESS_CONTINUE);
    }
    EXPECT_EQ (outputs[0], outputs[1]);
}
