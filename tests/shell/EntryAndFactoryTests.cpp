/*
 * Drives the built plug-in library the way a host does before any audio runs: the entry point's
 * version and factory lookup, the single descriptor, refusal of a wrong plug-in id, what a scanner
 * with no host extensions sees, and the switch between stereo and mono port layouts. ClapTest's
 * SetUp opens the library afresh for each test, and its TearDown fails the test if any host rule
 * was broken. Instances come from create(), which expects them to be valid. The port layout can
 * only be changed before activate.
 */
#include "tests/shell/ClapFixture.h"

#include <cstring>

using namespace subkarn;
using subkarn::test::ClapTest;

TEST_F (ClapTest, EntryAndFactoryAnswerAsAHostExpects)
{
    const auto* entry = library->entry();
    EXPECT_EQ (entry->clap_version.major, 1u);
    EXPECT_EQ (entry->clap_version.minor, 1u);
    EXPECT_EQ (entry->clap_version.revision, 1u);
    // Unknown factory ids and the preset-discovery id both answer null, so the plugin factory is
    // the only one a host can find.
    EXPECT_EQ (entry->get_factory ("clap.plugin-factory-nope"), nullptr);
    EXPECT_EQ (entry->get_factory ("clap.preset-discovery-factory"), nullptr);

    const auto* factory = library->factory();
    EXPECT_EQ (factory->get_plugin_count (factory), 1u);
    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    // An index past the count still returns the same descriptor pointer rather than null.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 7), d); // any index: the one descriptor

    EXPECT_STREQ (d->id, test::pluginId);
    EXPECT_STREQ (d->name, "Subkarn");
    EXPECT_STREQ (d->vendor, "Quorvia");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->version, "1.2");
    EXPECT_STREQ (d->description, "");
    // The manual and support links are the same string.
    EXPECT_STREQ (d->manual_url, d->support_url);
    EXPECT_EQ (d->clap_version.major, 1u);
    ASSERT_NE (d->features, nullptr);
    EXPECT_STREQ (d->features[0], "audio-effect");
    EXPECT_STREQ (d->features[1], "pitch-shifter");
    // The feature list holds two entries and is ended by a null pointer.
    EXPECT_EQ (d->features[2], nullptr);
}

// The warning goes to standard error: standard output belongs to the host
// (a scanner's answer, an in-process validator's report).
TEST_F (ClapTest, WrongPluginIdPrintsTheWarningOnStandardErrorAndCreatesNothing)
{
    host::Host h;
    for (const char* wrong : { "com.quorvia.subkarm", "com.quorvia.subkarnX", "" })
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The three ids are a near-miss spelling, an extra trailing character and an empty string;
        // each must create no plug-in.
        const auto* plugin = library->factory()->create_plugin (library->factory(), h.clapHost(), wrong);
        const auto printedOnError = ::testing::internal::GetCapturedStderr();
        const auto printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ (plugin, nullptr);
        EXPECT_EQ (printed, "");
        // The message names both the id that was asked for and the wrapper's own id.
        EXPECT_EQ (printedOnError, std::string ("Warning: CLAP asked for plugin_id '") + wrong
                                       + "' and JuceCLAPWrapper ID is 'com.quorvia.subkarn'\n");
    }
}

TEST_F (ClapTest, ScannerWithoutHostExtensionsSeesPortsParametersAndState)
{
    host::HostOptions none;
    // Every host-side option is switched off, so the instance must work against a bare host.
    none.params = none.latency = none.state = none.timerSupport = none.posixFdSupport = none.threadCheck = false;
    host::Host scanner (none);
    auto instance = create (scanner);
    ASSERT_TRUE (instance->valid());

    // The default layout is stereo in and out, with ten parameters.
    EXPECT_EQ (instance->channelCount (true), 2u);
    EXPECT_EQ (instance->channelCount (false), 2u);
    EXPECT_EQ (instance->parameters().size(), 10u);
    EXPECT_NE (instance->extension<clap_plugin_state_t> (CLAP_EXT_STATE), nullptr);
    EXPECT_NE (instance->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY), nullptr);
    EXPECT_NE (instance->extension<clap_plugin_tail_t> (CLAP_EXT_TAIL), nullptr);
    EXPECT_NE (instance->extension<clap_plugin_render_t> (CLAP_EXT_RENDER), nullptr);
    EXPECT_EQ (instance->get()->get_extension (instance->get(), "clap.unknown"), nullptr);

    auto* notes = instance->extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notes, nullptr);
    // There are no note ports in either direction.
    EXPECT_EQ (notes->count (instance->get(), true), 0u);
    EXPECT_EQ (notes->count (instance->get(), false), 0u);
}

TEST_F (ClapTest, OffersStereoAndMonoConfigurationsOnly)
{
    host::Host h;
    auto instance = create (h);
    auto* configs = instance->extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);
    ASSERT_NE (configs, nullptr);
    // Index 0 is stereo and index 1 is mono; index 2 is past the end.
    ASSERT_EQ (configs->count (instance->get()), 2u);

    clap_audio_ports_config_t c {};
    ASSERT_TRUE (configs->get (instance->get(), 1, &c));
    EXPECT_EQ (c.main_input_channel_count, 1u);
    EXPECT_STREQ (c.main_output_port_type, CLAP_PORT_MONO);
    EXPECT_FALSE (configs->get (instance->get(), 2, &c));
    EXPECT_FALSE (configs->select (instance->get(), 5));

    // Selecting a layout changes both sides: layout 1 gives one channel in and out, and layout 0
    // restores two.
    EXPECT_TRUE (instance->selectPortsConfig (1));
    EXPECT_EQ (instance->channelCount (true), 1u);
    EXPECT_EQ (instance->channelCount (false), 1u);
    EXPECT_TRUE (instance->selectPortsConfig (0));
    EXPECT_EQ (instance->channelCount (false), 2u);

    // Not while active.
    ASSERT_TRUE (instance->activate (48000.0, 32, 512));
    // While the plug-in is active, a selection is refused and the layout stays at two channels.
    EXPECT_FALSE (instance->selectPortsConfig (1));
    EXPECT_EQ (instance->channelCount (false), 2u);

    auto* ports = instance->extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info {};
    ASSERT_TRUE (ports->get (instance->get(), 0, true, &info));
    EXPECT_STREQ (info.name, "Input");
    EXPECT_EQ (info.flags & CLAP_AUDIO_PORT_IS_MAIN, static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN));
    ASSERT_TRUE (ports->get (instance->get(), 0, false, &info));
    EXPECT_STREQ (info.name, "Output");
    // There is only one output port, so index 1 fails.
    EXPECT_FALSE (ports->get (instance->get(), 1, false, &info));
}
