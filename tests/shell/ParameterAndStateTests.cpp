#include "processor/ParameterTable.h"
#include "tests/shell/ClapFixture.h"

using namespace subkarn;
using subkarn::test::ClapTest;
using subkarn::test::hashId;

namespace
{
struct Row
{
    const char* identifier;
    const char* name;
    double defaultValue;
    bool stepped;
    double sampleValue;
    const char* sampleText;
};

const Row rows[] = {
    { "HQ", "HQ", 0.0, true, 1.0, "On" },
    { "POWER", "Power", 1.0, true, 0.0, "Off" },
    { "DRY", "Dry", 0.5, false, 0.5, "50.0 %" },
    { "OCT1", "Oct1", 0.5, false, 0.75, "75.0 %" },
    { "OCT2", "Oct2", 0.5, false, 0.1, "10.0 %" },
    { "TRK", "Tracking", 0.0, false, 1.0, "100.0 %" },
    { "IGAIN", "Input Gain", 0.5, false, 0.5, "0.0 dB" },
    { "OGAIN", "Output Gain", 0.5, false, 0.0, "-24.0 dB" },
    { "MIX", "Mix", 1.0, false, 1.0, "100.0 %" },
    { "MODS", "Circuit Type", 0.0, false, 0.25, "Poly" },
};
} // namespace

TEST_F (ClapTest, TenParametersWithHashedIdsRangesDefaultsAndTexts)
{
    host::Host h;
    auto instance = create (h);
    const auto params = instance->parameters();
    ASSERT_EQ (params.size(), 10u);

    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& p = params[i];
        SCOPED_TRACE (row.identifier);
        EXPECT_EQ (p.id, hashId (row.identifier));
        EXPECT_EQ (p.name, row.name);
        EXPECT_EQ (p.module, "");
        EXPECT_EQ (p.minValue, 0.0);
        EXPECT_EQ (p.maxValue, 1.0);
        EXPECT_EQ (p.defaultValue, row.defaultValue);
        EXPECT_NE (p.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ ((p.flags & CLAP_PARAM_IS_STEPPED) != 0, row.stepped);
        EXPECT_EQ (instance->value (p.id), row.defaultValue);
        EXPECT_EQ (instance->valueText (p.id, row.sampleValue), row.sampleText);
        double back = -1;
        ASSERT_TRUE (instance->textToValue (p.id, row.sampleText, back));
        EXPECT_NEAR (back, row.sampleValue, 1e-6);
    }

    // Unknown ids are refused, and a tiny text buffer still gets a
    // terminated string.
    double v = 0;
    EXPECT_FALSE (instance->textToValue (12345, "1", v));
    auto* ext = instance->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    char tiny[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_TRUE (ext->value_to_text (instance->get(), hashId ("OGAIN"), 0.0, tiny, sizeof (tiny)));
    EXPECT_EQ (tiny[3], '\0');
    EXPECT_FALSE (ext->get_value (instance->get(), 99, &v));
}

// A host shows value_to_text and lets the user type into text_to_value; the
// text of what it reads back must be the text it showed. The circuit's text
// names the circuit the value selects, whichever circuit is in force.
TEST_F (ClapTest, TextsRoundTripAtEveryKindOfValueBeforeAndAfterActivation)
{
    host::Host h;
    auto instance = create (h);
    std::vector<double> values = { 0.0, 0.01, 0.5, 0.99, 1.0 };
    for (int k = 0; k < 7; ++k)
        values.push_back (k / 24.0);

    const auto checkAll = [&] (const char* when) {
        SCOPED_TRACE (when);
        for (const auto& p : instance->parameters())
            for (const auto v : values)
            {
                SCOPED_TRACE (testing::Message() << p.name << " at " << v);
                const auto text = instance->valueText (p.id, v);
                ASSERT_FALSE (text.empty());
                double back = -1;
                ASSERT_TRUE (instance->textToValue (p.id, text, back));
                EXPECT_EQ (instance->valueText (p.id, back), text);
                if ((p.flags & CLAP_PARAM_IS_STEPPED) != 0)
                {
                    EXPECT_EQ (back, v == 0.0 ? 0.0 : 1.0);
                }
            }

        const auto mods = hashId ("MODS");
        for (int k = 0; k < subkarn::numCircuits; ++k)
        {
            EXPECT_EQ (instance->valueText (mods, k / 24.0), subkarn::circuitName (k));
            EXPECT_EQ (instance->valueText (mods, (k + 0.4) / 24.0), subkarn::circuitName (k)); // rounded as the engine rounds
            double back = -1;
            ASSERT_TRUE (instance->textToValue (mods, subkarn::circuitName (k), back));
            EXPECT_DOUBLE_EQ (back, static_cast<double> (static_cast<float> (k / 24.0)));
        }
        EXPECT_EQ (instance->valueText (mods, 1.0), "Poly"); // capped at the last circuit
    };

    checkAll ("before activation");
    instance->flush ({ { 0, hashId ("MODS"), 3.0 / 24.0 } });
    ASSERT_TRUE (instance->activate (48000.0, 1, 256));
    auto io = test::sine (2, 256, 110.0, 48000.0);
    instance->process (io, 0, 256);
    checkAll ("with Env Synth in force");
}

TEST_F (ClapTest, StateRoundTripsIntoASecondInstanceThroughPartialStreams)
{
    host::Host h;
    auto a = create (h);
    a->flush ({ { 0, hashId ("OCT1"), 0.8 }, { 0, hashId ("MODS"), 3.0 / 24.0 }, { 0, hashId ("HQ"), 1.0 }, { 0, hashId ("IGAIN"), 0.25 } });
    EXPECT_DOUBLE_EQ (a->value (hashId ("OCT1")), 0.8f);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE (a->saveState (bytes, 7)); // the stream takes 7 bytes at a time
    ASSERT_GT (bytes.size(), 9u);

    auto b = create (h);
    ASSERT_TRUE (b->loadState (bytes, 5));
    for (const auto& p : a->parameters())
        EXPECT_EQ (b->value (p.id), a->value (p.id)) << p.name;

    std::vector<std::uint8_t> again;
    ASSERT_TRUE (b->saveState (again));
    EXPECT_EQ (again, bytes);
}

namespace
{
// A document in the host state's binary layout: magic, length, text, zero.
std::vector<std::uint8_t> wrappedState (const std::string& text)
{
    std::vector<std::uint8_t> bytes { 'V', 'C', '2', '!' };
    const auto length = static_cast<std::uint32_t> (text.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back (static_cast<std::uint8_t> (length >> shift));
    bytes.insert (bytes.end(), text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}
} // namespace

// A refused state is reported as a failed load (with the reason on the
// host's log), and the instance keeps the sound it had.
TEST_F (ClapTest, BadStateIsRefusedAndTheCurrentStateStays)
{
    host::Host h;
    auto instance = create (h);
    instance->flush ({ { 0, hashId ("MIX"), 0.4 } });

    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "<Subkarn_Preset>";
    const std::string good = "<Subkarn_Preset Mix=\"0.9\" Dry=\"0.1\"/>";

    struct Bad
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Bad bad[] = {
        { "empty", {}, "empty or too short" },
        { "three bytes", { 'V', 'C', '2' }, "empty or too short" },
        { "another magic", { 'N', 'O', 'P', 'E', 4, 0, 0, 0, '<', 'a', '/', '>' }, "not a Subkarn state" },
        { "nested", wrappedState (nested), "not a readable Subkarn document" },
        { "processing instruction", wrappedState ("<?pi x?><Subkarn_Preset Mix=\"0.9\"/>"), "not a readable Subkarn document" },
        { "truncated", wrappedState (good.substr (0, good.size() / 2)), "not a readable Subkarn document" },
        { "another root", wrappedState ("<Other Mix=\"0.9\"/>"), "another plug-in's document" },
        { "over 16 MB", std::vector<std::uint8_t> ((16u << 20) + 1, ' '), "larger than 16 MB" },
    };
    for (const auto& [what, bytes, says] : bad)
    {
        h.logLines.clear();
        EXPECT_FALSE (instance->loadState (bytes)) << what;
        ASSERT_EQ (h.logLines.size(), 1u) << what;
        EXPECT_EQ (h.logLines[0].severity, CLAP_LOG_WARNING) << what;
        EXPECT_NE (h.logLines[0].message.find ("did not load the project's state: "), std::string::npos) << h.logLines[0].message;
        EXPECT_NE (h.logLines[0].message.find (says), std::string::npos) << h.logLines[0].message;
        EXPECT_DOUBLE_EQ (instance->value (hashId ("MIX")), 0.4f) << what;
    }

    // Streams that give nothing to read, or fail part-way.
    const auto* state = instance->extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    clap_istream_t failing {};
    failing.read = [] (const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; };
    clap_istream_t noReader {};
    const std::pair<const clap_istream_t*, const char*> streams[] = {
        { nullptr, "the host gave no stream" },
        { &noReader, "the host gave no stream" },
        { &failing, "the host's stream failed after 0 bytes" },
    };
    for (const auto& [stream, says] : streams)
    {
        h.logLines.clear();
        EXPECT_FALSE (state->load (instance->get(), stream)) << says;
        ASSERT_EQ (h.logLines.size(), 1u) << says;
        EXPECT_NE (h.logLines[0].message.find (says), std::string::npos) << h.logLines[0].message;
    }

    h.logLines.clear();
    EXPECT_TRUE (instance->loadState (wrappedState (good)));
    EXPECT_TRUE (h.logLines.empty());
    EXPECT_DOUBLE_EQ (instance->value (hashId ("MIX")), 0.9f);
}

// A host without a log still gets the reason where a person can read it:
// standard error, never standard output (the host's).
TEST_F (ClapTest, ARefusedStateWithoutAHostLogGoesToStandardError)
{
    host::HostOptions noLog;
    noLog.log = false;
    host::Host h (noLog);
    auto instance = create (h);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE (instance->loadState (std::vector<std::uint8_t> ((16u << 20) + 1, ' ')));
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ (::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (err, "Subkarn did not load the project's state: the saved state is larger than 16 MB, far more than a Subkarn state.\n");
}

TEST_F (ClapTest, NonFiniteHostValuesNeverReachTheParameter)
{
    host::Host h;
    auto instance = create (h);
    instance->flush ({ { 0, hashId ("MIX"), std::nan ("") }, { 0, hashId ("DRY"), HUGE_VAL } });
    EXPECT_EQ (instance->value (hashId ("MIX")), 1.0);
    EXPECT_EQ (instance->value (hashId ("DRY")), 0.5);
}

// A restored state is no automation: the host is asked once, on the main
// thread, to re-read every value, and gets no value events for it.
TEST_F (ClapTest, StateLoadAsksTheHostToRereadTheValuesWhenAnyChanged)
{
    host::Host h;
    auto a = create (h);
    a->flush ({ { 0, hashId ("OCT2"), 0.9 }, { 0, hashId ("DRY"), 0.2 }, { 0, hashId ("IGAIN"), 0.7 } });
    std::vector<std::uint8_t> changed;
    ASSERT_TRUE (a->saveState (changed));

    for (const bool active : { false, true })
    {
        SCOPED_TRACE (active ? "active" : "inactive");
        auto b = create (h);
        std::vector<std::uint8_t> same;
        ASSERT_TRUE (b->saveState (same));
        if (active)
        {
            ASSERT_TRUE (b->activate (48000.0, 1, 256));
        }
        h.valueRescans = h.otherRescans = h.flushRequests = 0;

        ASSERT_TRUE (b->loadState (same));
        EXPECT_EQ (h.valueRescans, 0); // nothing changed, nothing to re-read

        ASSERT_TRUE (b->loadState (changed));
        EXPECT_EQ (h.valueRescans, 1);
        EXPECT_DOUBLE_EQ (b->value (hashId ("OCT2")), 0.9f);
        EXPECT_DOUBLE_EQ (b->value (hashId ("DRY")), 0.2f);
        EXPECT_DOUBLE_EQ (b->value (hashId ("IGAIN")), 0.7f);

        h.runMainLoopOnce (b->get());
        b->flush();
        EXPECT_TRUE (b->lastOutputEvents.empty());
        EXPECT_EQ (h.dirtyMarks, 0); // the host's own restore leaves its project clean
        EXPECT_EQ (h.valueRescans, 1);
        EXPECT_EQ (h.otherRescans, 0);
        EXPECT_EQ (h.flushRequests, 0);
    }
}

// Values the host sent itself, through flush or process, come back neither
// as events nor as a rescan; the next activation re-announces nothing.
TEST_F (ClapTest, HostSentValuesAreNotEchoed)
{
    host::Host h;
    auto instance = create (h);
    std::vector<std::uint8_t> state;
    ASSERT_TRUE (instance->saveState (state));
    ASSERT_TRUE (instance->loadState (state)); // as a host project does before activating
    h.valueRescans = 0;

    instance->flush ({ { 0, hashId ("OCT1"), 0.3 }, { 0, hashId ("MODS"), 2.0 / 24.0 } });
    EXPECT_TRUE (instance->lastOutputEvents.empty());
    h.runMainLoopOnce (instance->get());
    ASSERT_TRUE (instance->activate (48000.0, 1, 256));
    auto io = test::sine (2, 256, 110.0, 48000.0);
    instance->process (io, 0, 256, { { 5, hashId ("MIX"), 0.6 } });
    EXPECT_TRUE (instance->lastOutputEvents.empty());
    h.runMainLoopOnce (instance->get());
    instance->process (io, 0, 256);
    EXPECT_TRUE (instance->lastOutputEvents.empty());

    EXPECT_EQ (h.valueRescans, 0);
    EXPECT_EQ (h.flushRequests, 0);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("OCT1")), 0.3f);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("MIX")), 0.6f);
}

// Without a restored state the first activation brings every value back to
// its default (the processor's rule); a host that set values before then
// must hear that once, as a rescan, and gets no flood of flush requests.
TEST_F (ClapTest, FirstActivationThatResetsValuesAsksForOneRescan)
{
    host::Host h;
    auto instance = create (h);
    instance->flush ({ { 0, hashId ("OCT1"), 0.3 }, { 0, hashId ("TRK"), 0.8 } });
    h.valueRescans = h.flushRequests = 0;

    ASSERT_TRUE (instance->activate (44100.0, 1, 512));
    EXPECT_EQ (h.valueRescans, 1);
    EXPECT_EQ (h.flushRequests, 0);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("OCT1")), 0.5f);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("TRK")), 0.0);

    // Later activations, at the same or another rate, keep the values.
    instance->deactivate();
    ASSERT_TRUE (instance->activate (96000.0, 1, 512));
    instance->deactivate();
    ASSERT_TRUE (instance->activate (96000.0, 1, 512));
    EXPECT_EQ (h.valueRescans, 1);
    EXPECT_EQ (h.flushRequests, 0);
}
