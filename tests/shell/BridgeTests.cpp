// The bridge around a processor built in this process, so that tests can do
// what the editor does (load a preset, randomize, turn a knob) and see what
// the host hears of it.
#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetDialogs.h"
#include "services/presets/QV_PresetLibrary.h"
#include "tests/shell/ClapFixture.h"
#include "tests/shell/InProcessInstance.h"

using namespace subkarn;
using subkarn::test::hashId;

namespace
{
class BridgeTest : public ::testing::Test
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
        instance = test::createInProcessInstance (h, processor);
        ASSERT_TRUE (instance->valid());
        ASSERT_TRUE (instance->activate (48000.0, 1, 256));
        h.valueRescans = h.otherRescans = h.flushRequests = h.callbackRequests = 0;
    }

    void TearDown() override
    {
        instance.reset();
        for (const auto& what : host::HostRuleViolations::take())
            ADD_FAILURE() << "CLAP host rule broken: " << what;
    }

    host::Host h;
    SubkarnAudioProcessor* processor = nullptr;
    std::unique_ptr<host::Instance> instance;
};
} // namespace

// A preset load and a randomize from the editor are announced as a values
// rescan on the next main-thread callback, once per batch, no automation;
// the host also hears that its project changed.
TEST_F (BridgeTest, PresetLoadAndRandomizeAskForOneRescanEach)
{
    const auto folder = juce::File::createTempFile ("subkarn-bridge-preset");
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile ("Deep.qvp");
    ASSERT_TRUE (preset.replaceWithText (R"(<Subkarn_Preset presetName="Deep" Oct1="0.9" Oct2="0.1" Dry="0.3" CircuitType="0.125"/>)"));

    const auto expectOneRescan = [&] (const std::function<void()>& change) {
        h.valueRescans = h.callbackRequests = h.dirtyMarks = 0;
        change();
        EXPECT_EQ (h.callbackRequests, 1);
        EXPECT_EQ (h.valueRescans, 0); // not from inside the editor's call
        h.runMainLoopOnce (instance->get());
        EXPECT_EQ (h.valueRescans, 1);
        EXPECT_EQ (h.dirtyMarks, 1); // the user's change: the project has unsaved edits
        h.runMainLoopOnce (instance->get());
        EXPECT_EQ (h.valueRescans, 1);
        EXPECT_EQ (h.dirtyMarks, 1);

        auto io = test::sine (2, 256, 110.0, 48000.0);
        instance->process (io, 0, 256);
        EXPECT_TRUE (instance->lastOutputEvents.empty());
    };

    expectOneRescan ([&] { processor->loadPreset (preset); });
    EXPECT_DOUBLE_EQ (instance->value (hashId ("OCT1")), 0.9f);
    EXPECT_DOUBLE_EQ (instance->value (hashId ("MODS")), 0.125f);

    const auto before = instance->value (hashId ("DRY"));
    expectOneRescan ([&] { juce::Random r (7); processor->randomizeParameters (r); });
    EXPECT_NE (instance->value (hashId ("DRY")), before);

    EXPECT_EQ (h.flushRequests, 0);
    EXPECT_EQ (h.otherRescans, 0);
    folder.deleteRecursively();
}

// A knob turned in the editor is automation: gesture begin, values, gesture
// end, delivered at the next flush or process, with one flush request for
// the whole batch.
TEST_F (BridgeTest, EditorGesturesGoOutAsEventsWithOneFlushRequest)
{
    auto& oct1 = processor->parameter (oct1Index);
    oct1.beginChangeGesture();
    for (const float v : { 0.6f, 0.65f, 0.7f })
        oct1.setValueNotifyingHost (v);
    oct1.endChangeGesture();
    EXPECT_EQ (h.flushRequests, 1);
    EXPECT_EQ (h.valueRescans, 0);

    instance->deactivate();
    instance->flush();
    const auto& events = instance->lastOutputEvents;
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (events.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ (events[i].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_EQ (events[i].paramId, hashId ("OCT1"));
    }
    EXPECT_DOUBLE_EQ (events[3].value, 0.7f);

    // The next gesture needs a request of its own.
    oct1.beginChangeGesture();
    oct1.setValueNotifyingHost (0.2f);
    oct1.endChangeGesture();
    EXPECT_EQ (h.flushRequests, 2);
    h.runMainLoopOnce (instance->get());
    EXPECT_EQ (h.valueRescans, 0);
}

namespace
{
struct NoDialogs final : quorvia::PresetDialogs
{
    void chooseSaveFile (const juce::String&, const juce::File&, const juce::String&,
                         std::function<void (std::optional<juce::File>)> whenChosen) override { whenChosen ({}); }
    void confirm (const juce::String&, const juce::String&, std::function<void (bool)> whenAnswered) override { whenAnswered (false); }
    void revealFolder (const juce::File&) override {}
    void warn (const juce::String&, const juce::String&) override {}
};
} // namespace

// A preset the host loads from its own browser ends up as the preset bar
// would have loaded it (locks respected), and the bar then shows it as its
// own selection, without loading it again.
TEST_F (BridgeTest, PresetLoadFromTheHostIsThePresetBarsLoad)
{
    const auto folder = juce::File::createTempFile ("subkarn-bridge-presets");
    const auto write = [&] (const char* path, const char* attributes) {
        const auto file = folder.getChildFile (juce::String::fromUTF8 (path));
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<Subkarn_Preset " + juce::String::fromUTF8 (attributes) + "/>"));
    };
    write ("Factory/Bass/Deep.qvp", R"(presetName="Deep" Oct1="0.9" Oct2="0.1" Dry="0.3" CircuitType="0.125" Power="0")");
    write ("User/Überoktave ñ.qvp", R"(presetName="Überoktave ñ" Oct2="1" Mix="0.5" InputGain="0.75" Tracking="0.2")");
    write ("Top.qvp", R"(presetName="Top" Oct1="0.4" OutputGain="0.25" CircuitType="0.25")");

    const juce::ScopedJuceInitialiser_GUI juceUp;
    SubkarnAudioProcessor viaBar;
    NoDialogs dialogs;
    quorvia::QV_PresetLibrary bar (viaBar, *viaBar.settings, dialogs);
    quorvia::QV_PresetLibrary hostSideBar (*processor, *processor->settings, dialogs);
    bar.rebuild (folder.getFullPathName());
    hostSideBar.rebuild (folder.getFullPathName());
    bar.buildPopup();
    ASSERT_EQ (bar.presetPaths.size(), 3);

    for (auto* p : { processor, &viaBar })
    {
        p->parameterLocks[dryIndex] = true;
        p->parameter (dryIndex).setValue (0.123f);
    }

    const auto* ext = instance->extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
    ASSERT_NE (ext, nullptr);
    for (int i = 0; i < bar.presetPaths.size(); ++i)
    {
        bar.menuItemChosen (i + 1);
        ASSERT_TRUE (ext->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                         bar.presetPaths[i].toRawUTF8(), nullptr));

        juce::MemoryBlock loadedByHost, loadedByBar;
        processor->getStateInformation (loadedByHost);
        viaBar.getStateInformation (loadedByBar);
        EXPECT_EQ (loadedByHost, loadedByBar) << bar.presetPaths[i];
        EXPECT_FLOAT_EQ (processor->parameter (dryIndex).getValue(), 0.123f);

        hostSideBar.refresh(); // the open window's next tick
        EXPECT_EQ (hostSideBar.getText(), bar.presetNames[i]);
        EXPECT_EQ (hostSideBar.currentEntry(), i);
        EXPECT_EQ (processor->loadedPreset(), viaBar.loadedPreset());
    }
    EXPECT_TRUE (h.presetLoadErrors.empty());
    folder.deleteRecursively();
}
