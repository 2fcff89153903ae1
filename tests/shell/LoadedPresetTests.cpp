// Every way a sound arrives in an instance - the bar's menu and arrows,
// Reset, the host's preset browser, the host's own state, a refused state,
// a broken or vanished file, a restart - with the editor open while it
// happens or opened afterwards: the bar names what sounds, the "*" says
// whether it was edited, and Reset goes back to that very file.
#include "processor/SubkarnAudioProcessor.h"
#include "services/presets/PresetDialogs.h"
#include "services/presets/QV_PresetLibrary.h"
#include "tests/services/settings/SettingsTestHelpers.h"
#include "tests/shell/ClapFixture.h"
#include "tests/shell/InProcessInstance.h"

#include <functional>

using namespace subkarn;
using subkarn::test::hashId;

namespace
{
// Answers every question with yes and keeps what it was told.
struct RecordingDialogs final : quorvia::PresetDialogs
{
    juce::StringArray warnings;
    void chooseSaveFile (const juce::String&, const juce::File&, const juce::String&,
                         std::function<void (std::optional<juce::File>)> whenChosen) override { whenChosen (saveAs); }
    void confirm (const juce::String&, const juce::String&, std::function<void (bool)> whenAnswered) override { whenAnswered (true); }
    void revealFolder (const juce::File&) override {}
    void warn (const juce::String& title, const juce::String& message) override { warnings.add (title + " | " + message); }
    std::optional<juce::File> saveAs;
};

class LoadedPreset : public ::testing::Test
{
public: // the table's arrivals act on the fixture
    void SetUp() override
    {
        host::HostRuleViolations::take();
        addPreset ("Factory/A.qvp", 0.1f);
        addPreset ("Factory/B.qvp", 0.2f);
        addPreset ("User/B.qvp", 0.8f); // the same name in another folder
        subkarn::testing::ScratchFolder::write (presets.getChildFile ("User/Broken.qvp"), "\x01\x02 not a preset");
        outside = scratch.root().getChildFile ("Elsewhere/C.qvp");
        subkarn::testing::ScratchFolder::write (outside, presetText (0.3f));
        createInstance();
    }

    void TearDown() override
    {
        bar.reset();
        instance.reset();
        for (const auto& what : host::HostRuleViolations::take())
            ADD_FAILURE() << "CLAP host rule broken: " << what;
    }

    static juce::String presetText (float oct1)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"x\" Oct1=\""
               + juce::String (oct1) + "\"/>\r\n";
    }

    void addPreset (const juce::String& path, float oct1)
    {
        subkarn::testing::ScratchFolder::write (presets.getChildFile (path), presetText (oct1));
    }

    void createInstance()
    {
        instance = test::createInProcessInstance (h, processor);
        ASSERT_TRUE (instance->valid());
    }

    // The editor's preset bar: a window opening builds one and shows the
    // loaded preset; its 50 ms refresh shows it again after any change.
    quorvia::QV_PresetLibrary& openBar()
    {
        if (bar == nullptr)
        {
            bar = std::make_unique<quorvia::QV_PresetLibrary> (*processor, *processor->settings, dialogs);
            bar->rebuild (processor->settings->presetsPath);
        }
        bar->refresh();
        return *bar;
    }

    int entryOf (const juce::String& path)
    {
        auto& b = openBar();
        b.buildPopup();
        return b.presetPaths.indexOf (presets.getChildFile (path).getFullPathName()) + 1;
    }

    void choose (const juce::String& path) { openBar().menuItemChosen (entryOf (path)); }

    // A knob turned in the window.
    void edit (float oct1 = 0.55f)
    {
        processor->oct1Parameter->setValueNotifyingHost (oct1);
        openBar().soundEdited();
    }

    std::vector<std::uint8_t> savedState()
    {
        std::vector<std::uint8_t> state;
        EXPECT_TRUE (instance->saveState (state));
        return state;
    }

    void restart()
    {
        const auto state = savedState();
        bar.reset();
        instance.reset();
        createInstance();
        EXPECT_TRUE (instance->loadState (state));
    }

    float oct1() const { return static_cast<float> (instance->value (hashId ("OCT1"))); }

    subkarn::testing::ScratchFolder scratch;
    juce::File presets = scratch.presetsFolder();
    juce::File outside;
    host::Host h;
    SubkarnAudioProcessor* processor = nullptr;
    std::unique_ptr<host::Instance> instance;
    RecordingDialogs dialogs;
    std::unique_ptr<quorvia::QV_PresetLibrary> bar;
};

struct Arrival
{
    const char* what;
    std::function<void (LoadedPreset&)> arrive;
    const char* shown; // the bar's text
    const char* file; // the loaded preset's file below the presets folder; "outside" for the other one
    float oct1; // what sounds, and what Reset brings back after a further edit
    int warnings; // messages the user was shown
    int hostTold; // presets the host's browser heard the plug-in load
};
} // namespace

TEST_F (LoadedPreset, EveryWayASoundArrivesLeavesTheBarNamingIt)
{
    using F = LoadedPreset;
    const auto hostLoads = [] (F& t, const juce::File& file) {
        const auto* ext = t.instance->extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
        ASSERT_NE (ext, nullptr);
        ASSERT_TRUE (ext->from_location (t.instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                         file.getFullPathName().toRawUTF8(), nullptr));
    };
    const std::vector<Arrival> arrivals = {
        { "bar menu", [] (F& t) { t.choose ("User/B.qvp"); }, "B", "User/B.qvp", 0.8f, 0, 1 },
        { "bar menu, the loaded preset again after an edit",
          [] (F& t) { t.choose ("User/B.qvp"); t.edit(); t.choose ("User/B.qvp"); }, "B", "User/B.qvp", 0.8f, 0, 2 },
        { "arrow", [] (F& t) { t.choose ("Factory/A.qvp"); t.openBar().nextPreset(); }, "B", "Factory/B.qvp", 0.2f, 0, 2 },
        { "a broken file from the menu", [] (F& t) { t.choose ("Factory/A.qvp"); t.edit (0.6f); t.choose ("User/Broken.qvp"); },
          "A*", "Factory/A.qvp", 0.6f, 1, 1 },
        { "an arrow past a broken file",
          [] (F& t) { t.choose ("User/B.qvp"); t.openBar().nextPreset(); t.openBar().nextPreset(); }, "A", "Factory/A.qvp", 0.1f, 1, 2 },
        { "host preset browser", [hostLoads] (F& t) { hostLoads (t, t.presets.getChildFile ("User/B.qvp")); }, "B", "User/B.qvp", 0.8f, 0, 0 },
        { "host preset browser, a file outside the tree", [hostLoads] (F& t) { hostLoads (t, t.outside); }, "C", "outside", 0.3f, 0, 0 },
        { "host restores its own state (undo)",
          [] (F& t) {
              t.choose ("User/B.qvp");
              t.edit (0.6f);
              const auto state = t.savedState();
              t.choose ("Factory/A.qvp");
              ASSERT_TRUE (t.instance->loadState (state));
          },
          "B*", "User/B.qvp", 0.6f, 0, 2 },
        { "host state refused",
          [] (F& t) {
              t.choose ("User/B.qvp");
              t.edit (0.6f);
              ASSERT_FALSE (t.instance->loadState ({ 'V', 'C', '2', '!', 3, 0, 0, 0, '<', 'x', '>', 0 }));
          },
          "B*", "User/B.qvp", 0.6f, 0, 1 },
        { "restart", [] (F& t) { t.choose ("User/B.qvp"); t.edit (0.6f); t.restart(); }, "B*", "User/B.qvp", 0.6f, 0, 1 },
        { "restart with a file from outside the tree", [hostLoads] (F& t) { hostLoads (t, t.outside); t.restart(); },
          "C", "outside", 0.3f, 0, 0 },
    };
    const std::map<juce::String, float> inFile = { { "Factory/A.qvp", 0.1f }, { "Factory/B.qvp", 0.2f }, { "User/B.qvp", 0.8f }, { "outside", 0.3f } };

    for (const bool editorOpen : { true, false })
        for (const auto& a : arrivals)
        {
            SCOPED_TRACE (juce::String (a.what) + (editorOpen ? ", editor open" : ", editor closed"));
            // Every arrival starts from a new instance with nothing loaded.
            bar.reset();
            instance.reset();
            createInstance();
            dialogs.warnings.clear();
            h.presetsLoaded.clear();

            if (editorOpen)
                openBar();
            a.arrive (*this);
            if (! editorOpen)
                bar.reset(); // the editor opens only now

            const juce::String file (a.file);
            const auto expectedFile = file == "outside" ? outside : presets.getChildFile (file);
            EXPECT_EQ (openBar().getText(), juce::String (a.shown));
            EXPECT_EQ (processor->loadedPreset().file, expectedFile);
            EXPECT_FLOAT_EQ (oct1(), a.oct1);
            EXPECT_EQ (dialogs.warnings.size(), a.warnings) << dialogs.warnings.joinIntoString ("\n");
            EXPECT_EQ (static_cast<int> (h.presetsLoaded.size()), a.hostTold);
            for (const auto& told : h.presetsLoaded)
                EXPECT_EQ (told.locationKind, static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_LOCATION_FILE));

            // Reset goes back to that very file, whatever else has its name.
            edit (0.77f);
            EXPECT_EQ (openBar().getText(), juce::String (a.shown).trimCharactersAtEnd ("*") + "*");
            openBar().resetPreset();
            EXPECT_EQ (openBar().getText(), juce::String (a.shown).trimCharactersAtEnd ("*"));
            EXPECT_FLOAT_EQ (oct1(), inFile.at (file));
        }
}

// A preset file that is gone by the time Reset is pressed: the user hears
// so, and the edits and their "*" stay.
TEST_F (LoadedPreset, ResetOfAFileThatIsGoneSaysSoAndKeepsTheEdits)
{
    for (const auto& [file, shown] : { std::pair (presets.getChildFile ("User/B.qvp"), "B*"), std::pair (outside, "C*") })
    {
        SCOPED_TRACE (file.getFullPathName());
        ASSERT_TRUE (processor->loadPreset (file).isEmpty());
        edit (0.6f);
        ASSERT_TRUE (file.deleteFile());
        dialogs.warnings.clear();

        bool reset = true;
        openBar().resetPreset ([&reset] (bool done) { reset = done; });
        EXPECT_FALSE (reset);
        ASSERT_EQ (dialogs.warnings.size(), 1);
        EXPECT_TRUE (dialogs.warnings[0].contains ("gone")) << dialogs.warnings[0];
        EXPECT_TRUE (dialogs.warnings[0].contains (file.getFullPathName()));
        EXPECT_EQ (openBar().getText(), shown);
        EXPECT_FLOAT_EQ (oct1(), 0.6f);
    }
}

// A state saved before the loaded preset was part of it names the preset
// only: the bar shows the first preset of that name the menu lists, as it
// always did, and the locks stay as they are.
TEST_F (LoadedPreset, AnOlderStateFindsItsPresetByName)
{
    processor->parameterLocks[dryIndex] = true;
    const juce::String older = "<Subkarn_Preset presetName=\"B\" Oct1=\"0.25\" Dry=\"0.9\" CurrentWidth=\"700\" "
                               "CurrentHeight=\"540\" isHQ=\"0.0\" newPluginState=\"0\"/>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (older), block);
    ASSERT_TRUE (instance->loadState ({ static_cast<const std::uint8_t*> (block.getData()),
                                        static_cast<const std::uint8_t*> (block.getData()) + block.getSize() }));
    EXPECT_EQ (openBar().getText(), "B");
    EXPECT_EQ (processor->loadedPreset().file, presets.getChildFile ("Factory/B.qvp"));
    EXPECT_TRUE (processor->parameterLocks[dryIndex]);
    EXPECT_FLOAT_EQ (oct1(), 0.25f);
}

// HQ belongs to no preset: switching it marks nothing, and a preset load or
// Reset leaves it where it is.
TEST_F (LoadedPreset, HqIsNoPartOfThePreset)
{
    choose ("Factory/A.qvp");
    processor->hqParameter->setValueNotifyingHost (1.0f); // the window's HQ button marks nothing
    EXPECT_EQ (openBar().getText(), "A");
    choose ("Factory/B.qvp");
    openBar().resetPreset();
    EXPECT_EQ (instance->value (hashId ("HQ")), 1.0);
    EXPECT_EQ (openBar().getText(), "B");
}

// The locks travel with the project: a restart keeps the padlocks, and the
// locked value stays through the next preset load.
TEST_F (LoadedPreset, LocksAreSavedWithTheProject)
{
    choose ("Factory/A.qvp");
    processor->parameterLocks[oct1Index] = true;
    processor->oct1Parameter->locked = true;
    edit (0.66f);
    restart();
    EXPECT_TRUE (processor->parameterLocks[oct1Index]);
    EXPECT_TRUE (processor->oct1Parameter->locked.load());
    EXPECT_FALSE (processor->parameterLocks[dryIndex]);
    choose ("User/B.qvp");
    EXPECT_FLOAT_EQ (oct1(), 0.66f);
}
