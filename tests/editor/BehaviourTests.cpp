// What the window does with the user's hands and the host's changes: knob
// gestures, switches, the logo and circuit menus, locks and the captions.

#include "editor/controls/QV_ControlContextualMenu.h"
#include "resources/SubkarnAssets.h"
#include "tests/editor/EditorFixture.h"

#include <array>
#include <cstdio>
#include <utility>

using namespace subkarn;
using namespace subkarn::test;

namespace
{
// The audio thread's refresh: it applies a changed circuit and raises the
// flag the window polls.
void runOneBlock (SubkarnAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST_F (EditorTest, KnobDragIsOneGestureThroughTheValuesAndMarksThePresetModified)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    openEditor();
    auto& knob = get<juce::Slider> ("oct1Slider");
    pump (100);

    Recorder recorder (*processor->oct1Parameter);
    const auto before = processor->oct1Parameter->getValue();
    hand.moveToCentre (knob);
    hand.press();
    hand.moveBy ({ 0, -60 }, 6);
    hand.release();
    hand.moveAway();

    EXPECT_EQ (recorder.count ('b'), 1);
    EXPECT_EQ (recorder.count ('e'), 1);
    ASSERT_GE (recorder.events.size(), 4u);
    EXPECT_EQ (recorder.events.front().first, 'b');
    EXPECT_EQ (recorder.events.back().first, 'e');
    // Several values on the way, rising with the drag, and the last one is
    // where the parameter ends.
    float last = before;
    for (auto& [kind, value] : recorder.events)
        if (kind == 'v')
        {
            EXPECT_GT (value, last);
            last = value;
        }
    EXPECT_GE (recorder.count ('v'), 2);
    EXPECT_EQ (processor->oct1Parameter->getValue(), last);
    EXPECT_TRUE (processor->loadedPreset().modified);
}

TEST_F (EditorTest, HostChangesReachTheControlsInOneTickWithoutMarkingAnything)
{
    openEditor (false);
    processor->prepareToPlay (48000.0, 64);
    Recorder recorder (*processor->oct1Parameter);

    // As the host's automation does it: the value only, on the audio thread.
    processor->oct1Parameter->setValue (0.8f);
    processor->circuitParameter->setValue (processor->circuitParameter->range.convertTo0to1 (3.0f)); // Env Synth
    runOneBlock (*processor);
    editor->refreshFromProcessor();

    EXPECT_FLOAT_EQ (static_cast<float> (get<juce::Slider> ("oct1Slider").getValue()), 0.8f);
    EXPECT_EQ (get<juce::ComboBox> ("circuitMenu").getSelectedId(), 4);
    EXPECT_EQ (get<juce::ComboBox> ("circuitMenu").getText(), "Env Synth");
    EXPECT_TRUE (get ("dynLabelBg BG 1").isVisible());
    EXPECT_TRUE (get ("dynLabelBg BG 2").isVisible());
    EXPECT_FALSE (processor->loadedPreset().modified);
    EXPECT_EQ (recorder.count ('b'), 0);
}

TEST_F (EditorTest, CircuitPlatesFollowTheCircuit)
{
    openEditor (false);
    processor->prepareToPlay (48000.0, 64);
    struct Row
    {
        int circuit;
        bool plate1, plate2;
        subkarn::assets::Picture picture2;
    };
    using P = subkarn::assets::Picture;
    const Row rows[] = {
        { 0, false, false, P::plateSquare2 }, { 1, true, false, P::plateSquare2 }, { 2, true, true, P::plateSquare2 }, { 3, true, true, P::plateFiltEnv }, { 4, false, true, P::plateFiltEnv }, { 5, false, true, P::plateDrive }, { 6, false, false, P::plateDrive }, // Poly keeps the picture it had
    };
    for (const auto& row : rows)
    {
        processor->circuitParameter->setValue (processor->circuitParameter->range.convertTo0to1 (static_cast<float> (row.circuit)));
        runOneBlock (*processor);
        editor->refreshFromProcessor();
        auto& plate2 = get<quorvia::QV_ScaledImage> ("dynLabelBg BG 2");
        EXPECT_EQ (get ("dynLabelBg BG 1").isVisible(), row.plate1) << row.circuit;
        EXPECT_EQ (plate2.isVisible(), row.plate2) << row.circuit;
        EXPECT_EQ (plate2.getImage(), subkarn::assets::picture (row.picture2)) << row.circuit;
    }
}

TEST_F (EditorTest, ChoosingACircuitIsOneGestureAndTurnsThePlatesWithoutAudio)
{
    openEditor (false);
    Recorder recorder (*processor->circuitParameter);

    // No block runs: a host that is not processing still shows the choice.
    get<juce::ComboBox> ("circuitMenu").setSelectedId (4, juce::sendNotificationSync); // Env Synth

    EXPECT_EQ (processor->circuitIndex.load(), 3);
    EXPECT_EQ (recorder.count ('b'), 1);
    EXPECT_EQ (recorder.count ('e'), 1);
    EXPECT_EQ (recorder.count ('v'), 1);
    EXPECT_TRUE (get ("dynLabelBg BG 1").isVisible());
    EXPECT_TRUE (get ("dynLabelBg BG 2").isVisible());
    EXPECT_EQ (get<quorvia::QV_ScaledImage> ("dynLabelBg BG 2").getImage(),
               subkarn::assets::picture (subkarn::assets::Picture::plateFiltEnv));
}

// The window brings the menu back to the processor's circuit on its timer.
// A choice made with the keys must reach the parameter even when that
// refresh comes before the message loop runs again (a loaded machine).
TEST_F (EditorTest, AnArrowOnTheCircuitMenuIsKeptWhenTheWindowRefreshesAtOnce)
{
    openEditor (false);
    auto& menu = get<juce::ComboBox> ("circuitMenu");
    processor->circuitParameter->setValue (valueForCircuit (menu.getItemId (0) - 1));
    editor->refreshFromProcessor();

    // Down to the menu's second item, Up back to its first.
    for (const auto& [key, index] : { std::pair { juce::KeyPress::downKey, 1 }, std::pair { juce::KeyPress::upKey, 0 } })
    {
        Recorder recorder (*processor->circuitParameter);
        menu.keyPressed (juce::KeyPress (key));
        editor->refreshFromProcessor();
        pump (20);
        EXPECT_EQ (circuitForValue (processor->circuitParameter->getValue()) + 1, menu.getItemId (index));
        EXPECT_EQ (menu.getSelectedItemIndex(), index);
        EXPECT_EQ (recorder.shape(), "bve");
    }
}

TEST_F (EditorTest, ACircuitSetWhileNoAudioRunsReachesTheMenuAndPlates)
{
    openEditor (false);
    // A preset or host state that lands while the host processes nothing.
    processor->circuitParameter->setValue (processor->circuitParameter->range.convertTo0to1 (5.0f)); // Drive
    editor->refreshFromProcessor();

    EXPECT_EQ (get<juce::ComboBox> ("circuitMenu").getText(), "Drive");
    EXPECT_FALSE (get ("dynLabelBg BG 1").isVisible());
    EXPECT_TRUE (get ("dynLabelBg BG 2").isVisible());
}

TEST_F (EditorTest, HostValuesBetweenStepsShowTheCircuitAndHqThatPlay)
{
    // A host that automates MODS in 0...1 passes between the circuit steps.
    // Each value is reached from the circuit it rounds to, so the engine
    // has nothing to apply: what the window shows must still be that one.
    openEditor (false);
    processor->prepareToPlay (48000.0, 64);
    auto& menu = get<juce::ComboBox> ("circuitMenu");
    auto& plate1 = get ("dynLabelBg BG 1");
    auto& plate2 = get ("dynLabelBg BG 2");

    for (int k = 0; k < numCircuits - 1; ++k)
        for (const float fraction : { 0.4f, 0.5f, 0.6f })
        {
            const float value = (static_cast<float> (k) + fraction) / 24.0f;
            const int expected = circuitForValue (value);
            const auto what = juce::String (k) + " + " + juce::String (fraction);
            ASSERT_TRUE (expected == k || expected == k + 1) << what;

            for (const bool hq : { false, true })
            {
                processor->circuitParameter->setValue (valueForCircuit (expected));
                runOneBlock (*processor);
                processor->circuitParameter->setValue (value);
                runOneBlock (*processor);
                // Switching HQ prepares the voices again.
                processor->hqParameter->setValue (hq ? 1.0f : 0.0f);
                runOneBlock (*processor);
                editor->refreshFromProcessor();

                const auto& row = circuitTable[static_cast<size_t> (expected)];
                EXPECT_EQ (processor->voices[0].circuit, expected) << what << (hq ? " HQ" : "");
                EXPECT_EQ (processor->voices[1].circuit, expected) << what << (hq ? " HQ" : "");
                EXPECT_EQ (processor->circuitParameter->getText (value, 64), row.name) << what;
                EXPECT_EQ (menu.getText(), row.name) << what << (hq ? " HQ" : "");
                EXPECT_EQ (plate1.isVisible(), row.firstPlateShown) << what;
                EXPECT_EQ (plate2.isVisible(), row.secondPlateShown) << what;
            }
        }

    // The switches: off at 0 and on at anything else, for the engine, the
    // text and the button alike.
    auto& hqButton = get<juce::Button> ("hqButton");
    for (const float value : { 0.0f, 0.001f, 0.3f, 0.49f, 0.5f, 0.51f, 1.0f })
    {
        processor->hqParameter->setValue (value);
        runOneBlock (*processor);
        editor->refreshFromProcessor();
        const bool on = value != 0.0f;
        EXPECT_EQ (processor->isHqActive(), on) << value;
        EXPECT_EQ (hqButton.getToggleState(), on) << value;
        EXPECT_EQ (processor->hqParameter->getText (value, 8), on ? "On" : "Off") << value;
        EXPECT_EQ (processor->powerParameter->getText (value, 8), on ? "On" : "Off") << value;
    }
    processor->hqParameter->setValue (0.0f);
}

TEST_F (EditorTest, FootswitchAndHqToggleFromWhatTheyShow)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    openEditor();
    pump (100);
    // On at any value but 0, so a click from there turns it off.
    const std::pair<float, float> cases[] = { { 0.5f, 0.0f }, { 0.3f, 0.0f }, { 0.51f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f } };
    for (auto [name, parameter] : { std::pair ("footswitch", processor->powerParameter),
                                    std::pair ("hqButton", processor->hqParameter) })
        for (auto [before, after] : cases)
        {
            parameter->setValue (before);
            processor->setLoadedPreset ({});
            Recorder recorder (*parameter);
            hand.moveToCentre (get (name));
            hand.click();
            EXPECT_EQ (parameter->getValue(), after) << name << " from " << before;
            EXPECT_EQ (recorder.count ('b'), 1) << name;
            EXPECT_EQ (recorder.count ('e'), 1) << name;
            // No preset carries HQ: switching it edits none.
            EXPECT_EQ (processor->loadedPreset().modified, parameter == processor->powerParameter) << name;
        }
    hand.moveAway();
    processor->hqParameter->setValue (0.0f);
}

TEST_F (EditorTest, LogoMenuSizesResetTheSelectionAndEditModeFadesTheControls)
{
    auto& ed = openEditor();
    auto* logo = &get<juce::ComboBox> ("logoMenu");
    const auto position = ed.getPosition();

    for (int round = 0; round < 2; ++round)
    {
        logo->setSelectedId (QV_Subkarn_Window::sizeSmallItem, juce::sendNotificationSync);
        EXPECT_EQ (ed.getWidth(), 466);
        EXPECT_EQ (ed.getHeight(), 360);
        EXPECT_EQ (ed.getPosition(), position);
        EXPECT_TRUE (waitUntil ([&] { return logo->getSelectedId() == 0; }));
    }
    logo->setSelectedId (QV_Subkarn_Window::sizeBigItem, juce::sendNotificationSync);
    EXPECT_EQ (ed.getBounds().getWidth(), 1050);
    logo->setSelectedId (QV_Subkarn_Window::sizeDefaultItem, juce::sendNotificationSync);
    EXPECT_EQ (ed.getBounds().getWidth(), 700);

    logo->setSelectedId (QV_Subkarn_Window::editItem, juce::sendNotificationSync);
    EXPECT_TRUE (ed.getWindow().isInLayoutEditMode());
    for (auto* name : { "oct1Slider", "oct2Slider", "octDrySlider", "ledIndicator", "footswitch" })
        EXPECT_NEAR (get (name).getAlpha(), 0.5f, 0.01f) << name;
    EXPECT_TRUE (waitUntil ([&] { return logo->getSelectedId() == 0; }));
    logo->setSelectedId (QV_Subkarn_Window::editItem, juce::sendNotificationSync);
    EXPECT_FALSE (ed.getWindow().isInLayoutEditMode());
    EXPECT_EQ (get ("footswitch").getAlpha(), 1.0f);
}

TEST_F (EditorTest, LocksSurviveReopeningAndUnlockAllClearsEveryControl)
{
    openEditor (false);
    auto menuOf = [this] (const char* name) {
        return get (name).findChildWithID ({}) != nullptr
                   ? dynamic_cast<quorvia::QV_ControlContextualMenu*> (get (name).getChildComponent (0))
                   : nullptr;
    };
    for (auto* name : { "oct1Slider", "octDrySlider", "mixKnob" })
    {
        auto* menu = menuOf (name);
        ASSERT_NE (menu, nullptr) << name;
        quorvia::QV_ControlContextualMenu::menuItemChosen (quorvia::QV_ControlContextualMenu::lockItem, menu);
    }
    editor->refreshFromProcessor();
    EXPECT_TRUE (processor->parameterLocks[oct1Index]);
    EXPECT_TRUE (processor->parameterLocks[dryIndex]);
    EXPECT_TRUE (processor->parameterLocks[mixIndex]);
    EXPECT_FALSE (processor->parameterLocks[oct2Index]);

    closeEditor();
    openEditor (false);
    // The menu shows the lock ticked again.
    auto* oct1Menu = menuOf ("oct1Slider");
    ASSERT_NE (oct1Menu, nullptr);
    const auto menu = oct1Menu->buildMenu();
    bool ticked = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == quorvia::QV_ControlContextualMenu::lockItem)
            ticked = it.getItem().isTicked;
    EXPECT_TRUE (ticked);

    // Asked from any control's menu; the controls the tick passed before it
    // catch up on the next tick.
    quorvia::QV_ControlContextualMenu::menuItemChosen (quorvia::QV_ControlContextualMenu::unlockAllItem, menuOf ("inKnob"));
    editor->refreshFromProcessor();
    editor->refreshFromProcessor();
    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_FALSE (processor->parameterLocks[static_cast<size_t> (i)]) << i;
        EXPECT_FALSE (processor->parameter (i).locked.load()) << i;
    }
}

TEST_F (EditorTest, CaptionShowsTheValueWhileTheSmallKnobIsTouched)
{
    openEditor (false);
    auto* knob = &get<quorvia::QV_ColorKnob> ("inKnob");
    auto* caption = &get<juce::Label> ("IN");
    processor->inputGainParameter->setValue (0.25f);
    editor->refreshFromProcessor();
    EXPECT_EQ (caption->getText(), "IN");

    knob->showValueDisplay();
    editor->refreshFromProcessor();
    EXPECT_EQ (caption->getText(), processor->inputGainParameter->getText (0.25f, 2));
    EXPECT_NE (caption->getText(), "IN");

    EXPECT_TRUE (waitUntil ([&] {
        editor->refreshFromProcessor();
        return caption->getText() == "IN";
    },
                            1000));
}

namespace
{
// The X server's own list of windows (what any other program on the display
// sees), one line per window.
std::string serverWindows (const std::string& arguments)
{
    std::string text;
    if (auto* pipe = ::popen (("xwininfo " + arguments + " 2>/dev/null").c_str(), "r"))
    {
        std::array<char, 4096> buffer {};
        while (std::fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            text += buffer.data();
        ::pclose (pipe);
    }
    return text;
}

// Ids of the windows titled "Settings", from `xwininfo -root -tree`.
std::vector<std::string> settingsWindows()
{
    std::vector<std::string> ids;
    for (const auto& line : juce::StringArray::fromLines (serverWindows ("-root -tree")))
        if (line.contains ("\"Settings\""))
            ids.push_back (line.trim().upToFirstOccurrenceOf (" ", false, false).toStdString());
    return ids;
}
} // namespace

// A host opens and closes the window all session long: every close takes
// its windows, timers and listeners with it (the sanitizer build's leak
// check sees the rest at exit), and the next open starts from the same place.
// The settings window is made with each editor: on the X server it stays
// unmapped until the user asks for it, and goes with the editor.
TEST_F (EditorTest, OpeningAndClosingAHundredTimesLeavesNothingBehind)
{
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const auto settingsBefore = settingsWindows().size();
    for (int i = 0; i < 100; ++i)
    {
        openEditor (i % 10 == 0);
        editor->refreshFromProcessor();
        if (i == 50)
        {
            pump (50);
            const auto ids = settingsWindows();
            ASSERT_EQ (ids.size(), settingsBefore + 1);
            EXPECT_TRUE (juce::String (serverWindows ("-id " + ids.back())).contains ("Map State: IsUnMapped"));
        }
        closeEditor();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }
    pump (50);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_EQ (settingsWindows().size(), settingsBefore);
}
