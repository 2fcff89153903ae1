/*
 * Checks the CLAP params and state extensions as a host uses them: the ten parameters' ids,
 * ranges, defaults and flags, the texts they show and read back, state saved and loaded through
 * small chunks, refusal of bad state and of non-finite values, and the flush request that tells
 * the host about restored values. The rows table is in the order the plug-in lists its parameters.
 * Each test makes fresh instances on its own host::Host.
 */
#include "tests/clap/ClapFixture.h"

using namespace subkarn;
using subkarn::test::ClapTest;
using subkarn::test::hashId;

namespace
{
// One expected parameter; sampleValue is a normalized value whose text must be sampleText and must
// read back to sampleValue.
struct Row
{
    const char* identifier;
    const char* name;
    double defaultValue;
    bool stepped;
    double sampleValue;
    const char* sampleText;
};

// Row i is compared with parameter i, so the order here must match the plug-in's list.
const Row rows[] = {
    { "HQ",    "HQ",           0.0, true,  1.0,  "On" },
    { "POWER", "Power",        1.0, true,  0.0,  "Off" },
    { "DRY",   "Dry",          0.5, false, 0.5,  "50.0 %" },
    { "OCT1",  "Oct1",         0.5, false, 0.75, "75.0 %" },
    { "OCT2",  "Oct2",         0.5, false, 0.1,  "10.0 %" },
    { "TRK",   "Tracking",     0.0, false, 1.0,  "100.0 %" },
    { "IGAIN", "Input Gain",   0.5, false, 0.5,  "0.0 dB" },
    { "OGAIN", "Output Gain",  0.5, false, 0.0,  "-24.0 dB" },
    { "MIX",   "Mix",          1.0, false, 1.0,  "100.0 %" },
    { "MODS",  "Circuit Type", 0.0, false, 0.25, "Poly" },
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
        // For example OGAIN at 0.0 must show "-24.0 dB", and reading "-24.0 dB" back must give 0.0
        // within 1e-6.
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
    // The call still succeeds with a 4-byte buffer; the text is cut and the last byte must be the
    // terminator.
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
    // The edges and near-edges of 0...1, then k/24 for k from 0 to 6, the values of the circuit
    // steps.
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
                // The value read back must show the same text again, so what the host displays is
                // stable after one edit.
                EXPECT_EQ (instance->valueText (p.id, back), text);
                if ((p.flags & CLAP_PARAM_IS_STEPPED) != 0)
                {
                    // Stepped parameters read back 0 only from 0; for example 0.01 shows "On" and
                    // reads back as 1.
                    EXPECT_EQ (back, v == 0.0 ? 0.0 : 1.0);
                }
            }

        const char* names[] = { "Default", "Synth", "Raw Synth", "Env Synth", "Octa Filter", "Drive", "Poly" };
        const auto mods = hashId ("MODS");
        for (int k = 0; k < 7; ++k)
        {
            EXPECT_EQ (instance->valueText (mods, k / 24.0), names[k]);
            // A value 0.4 of a step above k still shows circuit k; for example (2 + 0.4) / 24
            // shows "Raw Synth".
            EXPECT_EQ (instance->valueText (mods, (k + 0.4) / 24.0), names[k]); // rounded as the engine rounds
            double back = -1;
            ASSERT_TRUE (instance->textToValue (mods, names[k], back));
            // The value read back is k/24 passed through a float, so the expectation rounds the
            // same way.
            EXPECT_DOUBLE_EQ (back, static_cast<double> (static_cast<float> (k / 24.0)));
        }
        // 1.0 is step 24, far past the seventh circuit, and still shows the last one.
        EXPECT_EQ (instance->valueText (mods, 1.0), "Poly"); // capped at the last circuit
    };

    checkAll ("before activation");
    // Selects step 3, Env Synth, then activates and processes one block, so the second pass runs
    // with that circuit applied.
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
    a->flush ({ { 0, hashId ("OCT1"), 0.8 }, { 0, hashId ("MODS"), 3.0 / 24.0 },
                { 0, hashId ("HQ"), 1.0 }, { 0, hashId ("IGAIN"), 0.25 } });
    // The expectation is 0.8f because the stored value has single precision.
    EXPECT_DOUBLE_EQ (a->value (hashId ("OCT1")), 0.8f);

    std::vector<std::uint8_t> bytes;
    // Writing 7 bytes and reading 5 at a time makes chunk boundaries fall at different places in
    // the stream.
    ASSERT_TRUE (a->saveState (bytes, 7)); // the stream takes 7 bytes at a time
    ASSERT_GT (bytes.size(), 9u);

    auto b = create (h);
    ASSERT_TRUE (b->loadState (bytes, 5));
    for (const auto& p : a->parameters())
        EXPECT_EQ (b->value (p.id), a->value (p.id)) << p.name;

    std::vector<std::uint8_t> again;
    ASSERT_TRUE (b->saveState (again));
    // Saving the restored instance must give exactly the same bytes.
    EXPECT_EQ (again, bytes);
}

TEST_F (ClapTest, BadStateIsRefusedAndTheCurrentStateStays)
{
    host::Host h;
    auto instance = create (h);
    instance->flush ({ { 0, hashId ("MIX"), 0.4 } });

    // An empty stream and two byte sequences that are not a state the plug-in accepts.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        { 'V', 'C', '2' },
        { 'N', 'O', 'P', 'E', 4, 0, 0, 0, '<', 'a', '/', '>' },
    };
    for (const auto& bytes : bad)
        EXPECT_FALSE (instance->loadState (bytes));
    // After all three refusals MIX still holds the value set before them.
    EXPECT_DOUBLE_EQ (instance->value (hashId ("MIX")), 0.4f);
}

TEST_F (ClapTest, NonFiniteHostValuesNeverReachTheParameter)
{
    host::Host h;
    auto instance = create (h);
    // A NaN and an infinity; both parameters must keep their defaults, 1.0 and 0.5.
    instance->flush ({ { 0, hashId ("MIX"), std::nan ("") }, { 0, hashId ("DRY"), HUGE_VAL } });
    EXPECT_EQ (instance->value (hashId ("MIX")), 1.0);
    EXPECT_EQ (instance->value (hashId ("DRY")), 0.5);
}

TEST_F (ClapTest, StateRestoreTellsTheHostTheNewValues)
{
    host::Host h;
    auto a = create (h);
    a->flush ({ { 0, hashId ("OCT2"), 0.9 } });
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE (a->saveState (bytes));

    auto b = create (h);
    const auto flushesBefore = h.flushRequests;
    ASSERT_TRUE (b->loadState (bytes));
    // Loading state must ask the host for a flush, and the flush that follows must report the
    // restored OCT2 value as an output event.
    EXPECT_GT (h.flushRequests, flushesBefore);

    b->flush();
    bool sawOct2 = false;
    for (const auto& e : b->lastOutputEvents)
        if (e.type == CLAP_EVENT_PARAM_VALUE && e.paramId == hashId ("OCT2"))
            sawOct2 = std::abs (e.value - 0.9) < 1e-6;
    EXPECT_TRUE (sawOct2);
}
