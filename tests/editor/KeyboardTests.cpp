// The window under a player's hands, keyboard first: Tab's reading order
// with a ring on every stop, Space and Return on the buttons and the
// footswitch, a typed value on every knob, Escape on every box, menu and
// dialog with the keyboard coming back to the control that opened it, and
// a click on the resize corner that leaves the keyboard alone.

#include "services/about/QV_NewAboutComponent.h"
#include "services/presets/QV_PresetLibrary.h"
#include "services/settings/QV_SettingsDocumentWindow.h"
#include "tests/editor/EditorFixture.h"
#include "tests/services/ViewTestSupport.h"
#include "tests/support/XInput.h"
#include "tests/support/XlibQueue.h"

#include <functional>

using namespace subkarn;
using namespace subkarn::test;

namespace
{
class KeyboardTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SUBKARN_NEEDS_HAND (hand);
        openEditor();
        pump (100);
    }

    juce::Image shot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // Ring pixels round a control, in editor pixels.
    int ringAround (juce::Component& c)
    {
        return highlightPixels (shot(), editor->getLocalArea (&c, c.getLocalBounds()).expanded (6));
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    // A folder of the presets tree holding one preset, "One", loaded with
    // the bar's arrow; the folder, to delete afterwards.
    juce::File loadOnePresetFrom (const juce::String& folderName)
    {
        const auto bank = juce::File (processor->settings->presetsPath).getChildFile (folderName);
        bank.deleteRecursively();
        bank.createDirectory();
        bank.getChildFile ("One.qvp").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"One\"/>\r\n");
        closeEditor();
        openEditor();
        pump (100);
        get ("nextButton").grabKeyboardFocus();
        hand.tap ("space");
        EXPECT_TRUE (waitUntil ([&] { return processor->loadedPreset().name == "One"; }));
        return bank;
    }

    juce::Component* openMenu()
    {
        juce::Component* menu = nullptr;
        waitUntil ([&] { return (menu = openMenuIn (editor->getWindow())) != nullptr; }, 3000);
        return menu;
    }

    quorvia::QV_NewAboutComponent& aboutBox()
    {
        for (auto* child : editor->getWindow().getChildren())
            if (auto* about = dynamic_cast<quorvia::QV_NewAboutComponent*> (child))
                return *about;
        throw std::runtime_error ("no About box");
    }

    Hand hand;
};
} // namespace

TEST_F (KeyboardTest, TabReadsTheWindowInOrderAndRingsEveryStop)
{
    std::vector<juce::String> expected { "logoMenu", "hqButton", "randButton", "resetButton", "prevButton",
                                         "presetMenu", "nextButton", "saveButton", "delButton" };
    if (auto* bell = find ("newsButton"); bell != nullptr && bell->isVisible())
        expected.push_back ("newsButton");
    for (const auto* name : { "oct2Slider", "oct1Slider", "octDrySlider", "footswitch", "circuitMenu", "trackKnob",
                              "inKnob", "outKnob", "mixKnob" })
        expected.push_back (name);

    get ("logoMenu").grabKeyboardFocus();
    pump (50);
    std::vector<juce::String> visited;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* control = focused();
        ASSERT_NE (control, nullptr) << "after " << i << " Tabs";
        visited.push_back (control->getName());
        EXPECT_GE (ringAround (*control), 30) << control->getName();
        hand.tap ("Tab");
    }
    EXPECT_EQ (visited, expected);

    // Round again to the first, and Shift + Tab back round to the last.
    EXPECT_EQ (focused(), &get ("logoMenu"));
    {
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.tap ("Tab");
    }
    EXPECT_EQ (focused(), &get ("mixKnob"));
}

TEST_F (KeyboardTest, SpaceAndReturnPressTheFocusedButtonAndTheFootswitch)
{
    struct Case
    {
        const char* control;
        const char* key;
        QV_NewFloatParameter* parameter;
    };
    const Case cases[] = {
        { "footswitch", "space", processor->powerParameter },
        { "footswitch", "Return", processor->powerParameter },
        { "hqButton", "space", processor->hqParameter },
        { "hqButton", "Return", processor->hqParameter },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " " + c.key);
        get (c.control).grabKeyboardFocus();
        const auto before = c.parameter->getValue();
        Recorder recorder (*c.parameter);
        hand.tap (c.key);
        EXPECT_TRUE (waitUntil ([&] { return c.parameter->getValue() != before; }));
        EXPECT_EQ (recorder.shape(), "bve");
    }

    // A menu opens with Space too.
    get ("circuitMenu").grabKeyboardFocus();
    hand.tap ("space");
    EXPECT_NE (openMenu(), nullptr);
    hand.tap ("Escape");
}

TEST_F (KeyboardTest, ShiftDoubleClickTypesAValueOnEveryKnob)
{
    struct Case
    {
        const char* knob;
        QV_NewFloatParameter* parameter;
        const char* typed;
        float real;
    };
    const Case cases[] = {
        { "oct2Slider", processor->oct2Parameter, "20", 20.0f },
        { "oct1Slider", processor->oct1Parameter, "75", 75.0f },
        { "octDrySlider", processor->dryParameter, "40", 40.0f },
        { "trackKnob", processor->trackingParameter, "30", 30.0f },
        { "inKnob", processor->inputGainParameter, "-6", -6.0f },
        { "outKnob", processor->outputGainParameter, "12", 12.0f },
        { "mixKnob", processor->mixParameter, "85", 85.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        auto& knob = get (c.knob);
        Recorder recorder (*c.parameter);
        hand.moveToCentre (knob);
        {
            const Hand::HeldKey shift (hand, "Shift_L");
            hand.doubleClick();
        }
        auto* field = dynamic_cast<juce::TextEditor*> (focused());
        ASSERT_NE (field, nullptr) << "the value field has the keyboard";
        EXPECT_LT (field->getBottom(), knob.getY()) << "above the knob";
        recorder.events.clear(); // the double-click's own presses
        hand.type (c.typed);
        hand.tap ("Return");
        EXPECT_NEAR (c.parameter->getRealValue(), c.real, 1.0e-3f);
        EXPECT_EQ (recorder.shape(), "bve");
        EXPECT_FALSE (field->isVisible());
        EXPECT_EQ (focused(), &knob) << "the keyboard back on the knob";
        hand.moveAway();
    }
}

TEST_F (KeyboardTest, EscapeClosesTheBoxesAndMenusAndTheKeyboardGoesBack)
{
    auto& logo = get ("logoMenu");
    auto& about = aboutBox();
    const auto chooseFromLogoMenu = [&] (int downs) {
        logo.grabKeyboardFocus();
        hand.tap ("Return");
        if (openMenu() == nullptr)
            return false;
        for (int i = 0; i < downs; ++i)
            hand.tap ("Down");
        hand.tap ("Return");
        return true;
    };

    // The About box (fourth item): the keyboard comes along onto its close
    // button, ringed; Escape closes it, and Space too.
    for (const auto* closeKey : { "Escape", "space" })
    {
        SCOPED_TRACE (closeKey);
        ASSERT_TRUE (chooseFromLogoMenu (4));
        ASSERT_TRUE (waitUntil ([&] { return about.isVisible(); }));
        EXPECT_EQ (focused(), &about.aboutPanel.closeButton);
        EXPECT_GE (ringAround (about.aboutPanel.closeButton), 30);
        hand.tap (closeKey);
        EXPECT_TRUE (waitUntil ([&] { return ! about.isVisible(); }));
        EXPECT_EQ (focused(), &logo);
    }

    // The settings window (fifth item), a window of its own.
    ASSERT_TRUE (chooseFromLogoMenu (5));
    quorvia::QV_SettingsDocumentWindow* settings = nullptr;
    ASSERT_TRUE (waitUntil ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* w = dynamic_cast<quorvia::QV_SettingsDocumentWindow*> (juce::Desktop::getInstance().getComponent (i)); w != nullptr && w->isVisible())
                settings = w;
        return settings != nullptr && settings->isParentOf (focused());
    }));
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([&] { return ! settings->isVisible(); }));
    EXPECT_TRUE (waitUntil ([&] { return focused() == &logo; }));

    // The circuit menu: Escape closes its popup and changes nothing.
    auto& circuit = get ("circuitMenu");
    const auto circuitBefore = processor->circuitParameter->getValue();
    circuit.grabKeyboardFocus();
    hand.tap ("Return");
    ASSERT_NE (openMenu(), nullptr);
    hand.tap ("Down");
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([&] { return openMenuIn (editor->getWindow()) == nullptr; }));
    EXPECT_EQ (processor->circuitParameter->getValue(), circuitBefore);
    EXPECT_EQ (focused(), &circuit);

    // A knob's parameter menu, opened with the right button.
    auto& knob = get ("oct1Slider");
    hand.moveToCentre (knob);
    hand.click (3);
    ASSERT_NE (openMenu(), nullptr);
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([&] { return openMenuIn (editor->getWindow()) == nullptr; }));
    EXPECT_EQ (focused(), &knob);
    EXPECT_FALSE (processor->oct1Parameter->locked.load());
    hand.moveAway();
}

// The preset bar's own dialogs: the delete question and the save dialog
// close with Escape, change nothing, and give the keyboard back to their
// button.
TEST_F (KeyboardTest, EscapeClosesThePresetDialogsAndTheKeyboardGoesBack)
{
    const auto bank = loadOnePresetFrom ("Keys");
    ASSERT_EQ (processor->loadedPreset().name, "One");
    const auto preset = bank.getChildFile ("One.qvp");

    struct Case
    {
        const char* button;
        std::function<juce::Component*()> dialog;
    };
    const Case cases[] = {
        { "delButton", [] { return desktopWindow<juce::AlertWindow> ("Delete preset"); } },
        { "resetButton", [] { return desktopWindow<juce::AlertWindow> (quorvia::QV_PresetLibrary::resetTitle); } },
        { "saveButton", [] { return desktopWindow<juce::FileChooserDialogBox> ("Save Preset"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        auto& button = get (c.button);
        button.grabKeyboardFocus();
        hand.tap ("space");
        ASSERT_TRUE (waitUntil ([&] { return c.dialog() != nullptr; }));
        pump (100);
        hand.tap ("Escape");
        EXPECT_TRUE (waitUntil ([&] { return c.dialog() == nullptr; }));
        EXPECT_TRUE (waitUntil ([&] { return focused() == &button; }));
        EXPECT_TRUE (preset.existsAsFile());
        EXPECT_EQ (bank.findChildFiles (juce::File::findFiles, false).size(), 1);
    }
    bank.deleteRecursively();
}

// The save dialog takes a name typed as soon as it opens, over the
// suggested one, and Return saves it: no click into the field first.
TEST_F (KeyboardTest, TheSaveDialogTakesANameTypedAtOnce)
{
    const auto bank = loadOnePresetFrom ("Typed");
    ASSERT_EQ (processor->loadedPreset().name, "One");

    auto& save = get ("saveButton");
    save.grabKeyboardFocus();
    hand.tap ("space");
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox> ("Save Preset") != nullptr; }));
    EXPECT_TRUE (waitUntil ([] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; }));
    hand.type ("deep two");
    hand.tap ("Return");

    EXPECT_TRUE (waitUntil ([&] { return processor->loadedPreset().name == "deep two"; }));
    EXPECT_TRUE (bank.getChildFile ("deep two.qvp").existsAsFile());
    EXPECT_TRUE (bank.getChildFile ("One.qvp").existsAsFile());
    EXPECT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox>() == nullptr; }));
    EXPECT_TRUE (waitUntil ([&] { return focused() == &save; }));
    bank.deleteRecursively();
}

TEST_F (KeyboardTest, AClickOnTheResizeCornerOrTheBackdropLeavesTheKeyboardAlone)
{
    auto& corner = editor->getCorner();
    auto& hq = get ("hqButton");
    const auto clickCorner = [&] {
        hand.moveToCentre (corner);
        hand.click();
        hand.moveAway();
    };
    const auto clickBackdrop = [&] {
        hand.moveTo (editor->getWindow(), { 150, 600 });
        hand.click();
        hand.moveAway();
    };

    // With no control holding it, no control gets it, and no ring shows.
    for (const auto& click : { std::function<void()> (clickCorner), std::function<void()> (clickBackdrop) })
    {
        editor->getWindow().unfocusAllComponents();
        pump (50);
        click();
        auto* now = focused();
        EXPECT_TRUE (now == nullptr || ! editor->getWindow().isParentOf (now)) << (now != nullptr ? now->getName() : juce::String());
        EXPECT_EQ (ringAround (hq), 0);
    }

    // With a control holding it, the control keeps it.
    auto& knob = get ("oct2Slider");
    for (const auto& click : { std::function<void()> (clickCorner), std::function<void()> (clickBackdrop) })
    {
        knob.grabKeyboardFocus();
        pump (50);
        click();
        EXPECT_EQ (focused(), &knob);
    }
}

// The Standalone application holds the editor in a window of JUCE's that
// takes the keyboard itself when a box or window of ours closes: the
// control that had it still gets it back, and Tab stays on the pedal.
TEST_F (EditorTest, InAWindowLikeTheStandalonesTheKeyboardStillComesBack)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    juce::DocumentWindow frame ("Subkarn", juce::Colours::black, juce::DocumentWindow::closeButton, true);
    frame.setUsingNativeTitleBar (false);
    juce::TextButton options ("Options"); // JUCE's own button in the frame
    frame.Component::addAndMakeVisible (options);
    options.setBounds (4, 4, 60, 20);
    openEditor (false);
    frame.setContentNonOwned (editor.get(), true);
    frame.setTopLeftPosition (40, 40);
    frame.setVisible (true);
    frame.toFront (true);
    ASSERT_TRUE (waitUntil ([&] { return frame.isShowing(); }));
    pump (200);

    auto& logo = get ("logoMenu");
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };

    // A click on the backdrop brings the frame the keyboard, as a user's
    // first click would; then the settings window, opened and closed with
    // the keyboard.
    hand.moveTo (editor->getWindow(), { 150, 600 });
    hand.click();
    hand.moveAway();
    logo.grabKeyboardFocus();
    hand.tap ("Return");
    ASSERT_TRUE (waitUntil ([&] { return openMenuIn (editor->getWindow()) != nullptr; }));
    for (int i = 0; i < 5; ++i)
        hand.tap ("Down");
    hand.tap ("Return");
    auto* settings = static_cast<juce::Component*> (nullptr);
    ASSERT_TRUE (waitUntil ([&] { return (settings = desktopWindow<quorvia::QV_SettingsDocumentWindow> ("Settings")) != nullptr; }));
    ASSERT_TRUE (waitUntil ([&] { return settings->isParentOf (focused()); }));
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([&] { return ! settings->isVisible(); }));
    pump (300); // the frame's own taking of the keyboard comes later
    EXPECT_EQ (focused(), &logo);

    // Tab from the last control goes round to the first, not to the frame.
    get ("mixKnob").grabKeyboardFocus();
    hand.tap ("Tab");
    EXPECT_EQ (focused(), &logo);

    frame.clearContentComponent();
}

// A key that Xlib has already read off JUCE's connection (while JUCE waited
// on the server for something else) makes the descriptor JUCE polls go
// quiet. The window handles it anyway, without another event on the wire.
TEST_F (KeyboardTest, AKeyXlibHasReadBeforeJuceLookedIsHandled)
{
    processor->oct2Parameter->setValue (0.3f);
    editor->refreshFromProcessor();
    get ("oct2Slider").grabKeyboardFocus();
    pump (50);

    xinput::key ("Up", true);
    xinput::key ("Up", false);
    xinput::sync();
    ASSERT_GT (readJuceEventsIntoXlibQueue(), 0);
    EXPECT_TRUE (waitUntil ([&] { return processor->oct2Parameter->getValue() > 0.3f; }, 2000));
}
