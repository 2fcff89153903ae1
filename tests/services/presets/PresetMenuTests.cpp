// The preset menu over a scratch presets tree: what its popup shows, that
// a choice loads at once and the text follows what was loaded, the preset
// bar's buttons, and the desktop's own dialogs opened and answered without
// a modal loop.
#include "lookandfeel/QV_TextButton.h"
#include "processor/SubkarnAudioProcessor.h"
#include "services/desktop/AsyncMessageBox.h"
#include "services/settings/QV_PluginSettings.h"
#include "services/presets/QV_PresetMenu.h"
#include "tests/services/settings/SettingsTestHelpers.h"
#include "tests/services/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::QV_PresetMenu;
using subkarn::testing::ScratchFolder;

namespace
{
// Answers every dialog at once with the answers set in its fields and records what was asked, so a
// test can check which dialogs a preset action raised without any window appearing.
struct RecordingDialogs final : quorvia::PresetDialogs
{
    // Passed to every save callback; it is empty by default, so each save callback receives no
    // file unless a test sets one.
    std::optional<juce::File> saveAnswer;
    // Passed to every confirmation. The button test sets it to false, and its delete and reset
    // cases then expect the menu text to stay as it was.
    bool confirmAnswer = true;
    // Titles in call order. The button test joins them with commas and compares the result. warn
    // adds its title here too, so an unexpected warning also shows up in that comparison.
    juce::StringArray asked;
    // Each folder passed to revealFolder; the folder test expects exactly one entry, the presets
    // folder.
    juce::Array<juce::File> revealed;

    void chooseSaveFile (const juce::String& title, const juce::File&, const juce::String&,
                         std::function<void (std::optional<juce::File>)> whenChosen) override
    {
        asked.add (title);
        // The answer is given before this returns, so handlePresetButton finishes its whole action
        // within the call and the test can check the text straight afterwards.
        whenChosen (saveAnswer);
    }

    void confirm (const juce::String& title, const juce::String&, std::function<void (bool)> whenAnswered) override
    {
        asked.add (title);
        whenAnswered (confirmAnswer);
    }

    void revealFolder (const juce::File& folder) override { revealed.add (folder); }
    void warn (const juce::String& title, const juce::String&) override { asked.add (title); }
};

// Nothing may listen to the menu's text: it follows loads, never makes one.
struct WindowListener : juce::ComboBox::Listener
{
    // Counts comboBoxChanged calls; the tests expect it to stay 0 through loads, the edit mark,
    // the folder item and a dismissed popup.
    int notifications = 0;
    void comboBoxChanged (juce::ComboBox*) override { ++notifications; }
};

// Builds a preset document holding only a name and a Dry value; the Dry value identifies the load,
// e.g. ("a", 0.1f) gives dry() == 0.1 once a is loaded.
juce::String presetText (const juce::String& name, float dry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"" + name + "\" Dry=\""
           + juce::String (dry) + "\"/>\r\n";
}

// Each test gets a fresh scratch tree holding a.qvp, b.qvp and Bass/c.qvp, plus a new processor;
// the window and menu are built only by openWindow, so each test picks its dialogs.
class PresetMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preset name is the path's file stem, so Bass/c.qvp is named "c"; dry values 0.1, 0.2
        // and 0.3 tell a, b and c apart.
        for (auto [path, dry] : { std::pair { "a.qvp", 0.1f }, { "b.qvp", 0.2f }, { "Bass/c.qvp", 0.3f } })
            ScratchFolder::write (presets.getChildFile (path), presetText (juce::File (path).getFileNameWithoutExtension(), dry));
        processor = std::make_unique<SubkarnAudioProcessor>();
    }

    void TearDown() override
    {
        // Closes any open popup and pumps events so its dismissal completes while the menu still
        // exists.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        // The menu is reset here because the listener, declared after it, would otherwise be
        // destroyed first while still registered with it.
        menu.reset();
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
    }

    // What the window does once it is built.
    void openWindow (std::unique_ptr<quorvia::PresetDialogs> dialogs)
    {
        window = std::make_unique<TestWindow>();
        window->setLookAndFeel (&look);
        // A null dialogs pointer is used by the desktop-dialog tests, which then expect JUCE's
        // file chooser and alert windows.
        menu = std::make_unique<QV_PresetMenu> (*processor, *processor->settings, std::move (dialogs));
        menu->setTextWhenNothingSelected ("Default");
        for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId })
            menu->setColour (id, juce::Colours::transparentBlack);
        menu->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffececec));
        menu->setColour (juce::ComboBox::textColourId, themeText);
        window->addAndMakeVisible (*menu);
        menu->setBounds (200, 20, 450, 54);
        // b is loaded before rebuild and refresh, so the menu starts by showing "b" from the
        // processor rather than from a choice of its own.
        ASSERT_TRUE (processor->loadPreset (presets.getChildFile ("b.qvp")).isEmpty()); // as a project restored it
        menu->rebuild (processor->settings->presetsPath);
        // refresh reads the processor's loaded preset to set the text; this is how later host
        // loads appear too.
        menu->refresh();
        // Added only after setup, so the text set during setup is not counted as a notification.
        menu->addListener (&listener);
        pump (50);
    }

    // The reference points into the object the menu now owns, so it is valid only while menu
    // lives.
    RecordingDialogs& openWindowWithRecordingDialogs()
    {
        auto dialogs = std::make_unique<RecordingDialogs>();
        auto& recorder = *dialogs;
        openWindow (std::move (dialogs));
        return recorder;
    }

    // Clicks the menu's centre and waits up to 3000 ms for a popup in the window; returns null if
    // none appears, which callers assert against.
    juce::Component* clickOpen()
    {
        hand.moveToCentre (*menu);
        hand.click();
        juce::Component* popup = nullptr;
        // The assignment inside the predicate keeps the popup that was found.
        waitUntil ([&] { return (popup = openMenuIn (*window)) != nullptr; }, 3000);
        return popup;
    }

    // The tests' evidence of which preset is loaded: 0.1 for a, 0.2 for b, 0.3 for c.
    float dry() const { return processor->dryParameter->getValue(); }

    ScratchFolder scratch;
    // Initialised from scratch, so scratch must stay declared before it.
    juce::File presets = scratch.presetsFolder();
    std::unique_ptr<SubkarnAudioProcessor> processor;
    EditorLook look;
    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<QV_PresetMenu> menu;
    WindowListener listener;
};
} // namespace

TEST_F (PresetMenuTest, ShowsTheLoadedPresetAndItsMark)
{
    openWindowWithRecordingDialogs();
    EXPECT_EQ (menu->getName(), "presetMenu");
    EXPECT_EQ (menu->getComponentID(), "presetMenu");
    EXPECT_EQ (menu->getText(), "b"); // the processor's preset

    // The popup is built first so that menuItemChosen (1) has items to pick from; id 1 is the
    // first entry, a.
    menu->getLibrary().buildPopup();
    menu->menuItemChosen (1);
    EXPECT_EQ (menu->getText(), "a");
    EXPECT_FLOAT_EQ (dry(), 0.1f);

    // soundEdited only appends "*" to the text; the next lines check that it loads nothing and
    // notifies nobody.
    menu->soundEdited();
    EXPECT_EQ (menu->getText(), "a*");
    pump (50);
    EXPECT_FLOAT_EQ (dry(), 0.1f) << "the mark loads nothing";
    EXPECT_EQ (listener.notifications, 0);

    // A load from elsewhere (the host) shows at the window's next refresh.
    ASSERT_TRUE (processor->loadPreset (presets.getChildFile ("Bass/c.qvp")).isEmpty());
    menu->refresh();
    EXPECT_EQ (menu->getText(), "c");
}

TEST_F (PresetMenuTest, ClickingShowsTheTreeAndChoosingLoadsThePreset)
{
    SUBKARN_NEEDS_HAND (hand);
    openWindowWithRecordingDialogs();

    auto* popup = clickOpen();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (menu->isPopupActive());
    // The popup is at least as wide as the menu and starts no more than one pixel above its bottom
    // edge.
    EXPECT_GE (popup->getWidth(), menu->getWidth());
    EXPECT_GE (popup->getY(), menu->getBottom() - 1) << "below the menu";

    // a, b (ticked), the Bass folder, a separator and "Open presets folder":
    // items 40 pixels high, the separator half of that.
    juce::StringArray heights;
    // Only visible children are counted, so each entry in heights is one row the user sees.
    for (auto* item : popup->getChildren())
        if (item->isVisible())
            heights.add (juce::String (item->getHeight()));
    EXPECT_EQ (heights, juce::StringArray ({ "40", "40", "40", "20", "40" }));
    // Down highlights a row for the picture; Up then clears the highlight again, so the next Down
    // lands on the first row, a.
    hand.tap ("Down");
    pump (100);
    writePicture (window->createComponentSnapshot ({ 150, 0, 550, 400 }), "preset-menu.png");
    hand.tap ("Up");

    hand.tap ("Down");
    hand.tap ("Return");
    ASSERT_TRUE (waitUntil ([this] { return menu->getText() == "a"; }));
    EXPECT_FLOAT_EQ (dry(), 0.1f);
    EXPECT_FALSE (menu->isPopupActive());

    // Into the sub-menu: c.
    ASSERT_NE (clickOpen(), nullptr);
    // Three Downs reach the Bass folder (a, b, Bass), Right opens it, and Return picks c, its only
    // entry.
    for (auto key : { "Down", "Down", "Down", "Right", "Return" })
        hand.tap (key);
    ASSERT_TRUE (waitUntil ([this] { return menu->getText() == "c"; }));
    EXPECT_FLOAT_EQ (dry(), 0.3f);
}

TEST_F (PresetMenuTest, TheLastItemOpensThePresetsFolderAndDismissingChangesNothing)
{
    SUBKARN_NEEDS_HAND (hand);
    auto& dialogs = openWindowWithRecordingDialogs();

    ASSERT_NE (clickOpen(), nullptr);
    // Escape closes the popup without a choice; nothing may be revealed or notified.
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([this] { return ! menu->isPopupActive(); }));
    pump (100);
    EXPECT_EQ (listener.notifications, 0);
    EXPECT_TRUE (dialogs.revealed.isEmpty());

    ASSERT_NE (clickOpen(), nullptr);
    // With nothing highlighted, Up goes to the last row, "Open presets folder".
    hand.tap ("Up");
    hand.tap ("Return");
    ASSERT_TRUE (waitUntil ([&] { return dialogs.revealed.size() == 1; }));
    EXPECT_EQ (dialogs.revealed[0], presets);
    // Revealing the folder loads nothing, so the text still reads b.
    EXPECT_EQ (menu->getText(), "b");
    EXPECT_EQ (listener.notifications, 0);
}

TEST_F (PresetMenuTest, AMenuClosedWhileItsPopupIsOpenIsLeftAlone)
{
    SUBKARN_NEEDS_HAND (hand);
    openWindowWithRecordingDialogs();

    ASSERT_NE (clickOpen(), nullptr);
    hand.tap ("Down");
    // The menu is destroyed with the popup still open; the popup is expected to close with it, and
    // the later Return must load nothing.
    menu.reset(); // the editor closes with the popup open
    EXPECT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));
    hand.tap ("Return");
    pump (100);
    EXPECT_FLOAT_EQ (dry(), 0.2f); // still b's
}

TEST_F (PresetMenuTest, ThePresetBarButtonsRunTheirActions)
{
    auto& dialogs = openWindowWithRecordingDialogs();
    dialogs.confirmAnswer = false;

    struct Case
    {
        const char* button;
        const char* textAfter;
        const char* asked;
    };
    // The cases run in order on one menu, each starting from where the previous one left off: from
    // b, next gives c, next wraps to a, prev wraps back to c, random marks c as edited, and save
    // (no file given), delete and reset (both declined) leave "c*".
    const Case cases[] = {
        { "nextButton", "c", "" },
        { "nextButton", "a", "" },
        { "prevButton", "c", "" },
        { "randButton", "c*", "" },
        { "saveButton", "c*", "Save Preset" },
        { "delButton", "c*", "Delete preset" },
        { "resetButton", "c*", quorvia::QV_PresetLibrary::resetTitle },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        dialogs.asked.clear();
        // A fresh button for each case; only its name selects the action.
        QV_TextButton button (themeText, themeText);
        button.setName (c.button);
        EXPECT_TRUE (menu->handlePresetButton (button));
        EXPECT_EQ (menu->getText(), c.textAfter);
        EXPECT_EQ (dialogs.asked.joinIntoString (","), c.asked);
    }

    QV_TextButton other (themeText, themeText);
    other.setName ("hqButton");
    // A name the preset bar does not know is refused with false.
    EXPECT_FALSE (menu->handlePresetButton (other));
}

//==============================================================================
// The desktop's dialogs: JUCE's own file browser and alert windows here.

TEST_F (PresetMenuTest, TheSaveDialogOpensWithoutBlockingAndCompletesTheExtension)
{
    SUBKARN_NEEDS_HAND (hand);
    openWindow (nullptr);
    // A value no preset holds, so the saved file can be recognised once it has been reloaded.
    processor->dryParameter->setValue (0.75f);

    QV_TextButton saveButton (themeText, themeText);
    saveButton.setName ("saveButton");
    menu->handlePresetButton (saveButton); // returns with the dialog open

    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (waitUntil ([&] { return (box = desktopWindow<juce::FileChooserDialogBox> ("Save Preset")) != nullptr; }));
    // The browser is expected as the first child of the dialog's content.
    auto* browser = dynamic_cast<juce::FileBrowserComponent*> (box->getContentComponent()->getChildComponent (0));
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isSaveMode());
    EXPECT_EQ (browser->getRoot(), presets); // where the loaded preset lives

    // Cancel first: nothing happens.
    auto* cancel = buttonWithText (*box, "Cancel");
    ASSERT_NE (cancel, nullptr);
    hand.moveToCentre (*cancel);
    hand.click();
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox>() == nullptr; }));
    // Non-recursive search, so only a.qvp and b.qvp count; a count of 2 means Cancel wrote
    // nothing.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*").size(), 2);

    // Then a name typed without the extension.
    menu->handlePresetButton (saveButton);
    ASSERT_TRUE (waitUntil ([&] { return (box = desktopWindow<juce::FileChooserDialogBox> ("Save Preset")) != nullptr; }));
    browser = dynamic_cast<juce::FileBrowserComponent*> (box->getContentComponent()->getChildComponent (0));
    // A name typed without the extension; the next checks expect Mine.qvp to be written and no
    // file named plain "Mine".
    browser->setFileName ("Mine");
    auto* save = buttonWithText (*box, "Save");
    ASSERT_NE (save, nullptr);
    hand.moveToCentre (*save);
    hand.click();

    ASSERT_TRUE (waitUntil ([this] { return presets.getChildFile ("Mine.qvp").existsAsFile(); }));
    EXPECT_FALSE (presets.getChildFile ("Mine").exists());
    ASSERT_TRUE (waitUntil ([this] { return menu->getText() == "Mine"; }));
    // After saving, the new file is the processor's loaded preset, and it keeps the 0.75 that was
    // set before the save.
    EXPECT_EQ (processor->loadedPreset().name, "Mine");
    EXPECT_FLOAT_EQ (dry(), 0.75f);
}

TEST_F (PresetMenuTest, TheDeleteQuestionIsAnAlertAnsweredLater)
{
    SUBKARN_NEEDS_HAND (hand);
    openWindow (nullptr);
    menu->getLibrary().buildPopup();
    // a is chosen first, so the delete removes a.qvp rather than b.
    menu->menuItemChosen (1);
    ASSERT_EQ (menu->getText(), "a");

    QV_TextButton delButton (themeText, themeText);
    delButton.setName ("delButton");

    // Presses delete, waits for the "Delete preset" alert, expects it to be modal, then clicks the
    // named button and waits for the alert to close. It returns false at any step that fails, so
    // the ASSERT reports it.
    const auto answer = [&] (const char* buttonText) {
        menu->handlePresetButton (delButton);
        juce::AlertWindow* alert = nullptr;
        if (! waitUntil ([&] { return (alert = desktopWindow<juce::AlertWindow> ("Delete preset")) != nullptr; }))
            return false;
        EXPECT_TRUE (alert->isCurrentlyModal());
        auto* button = buttonWithText (*alert, buttonText);
        if (button == nullptr)
            return false;
        hand.moveToCentre (*button);
        hand.click();
        return waitUntil ([] { return desktopWindow<juce::AlertWindow>() == nullptr; });
    };

    ASSERT_TRUE (answer ("Cancel"));
    EXPECT_TRUE (presets.getChildFile ("a.qvp").existsAsFile());
    ASSERT_TRUE (answer ("OK"));
    ASSERT_TRUE (waitUntil ([this] { return ! presets.getChildFile ("a.qvp").exists(); }));
    EXPECT_EQ (menu->getText(), "c"); // the entry before the first: the last
}

TEST_F (PresetMenuTest, AQuestionStillOpenWhenTheMenuGoesIsClosedUnanswered)
{
    SUBKARN_NEEDS_HAND (hand);
    openWindow (nullptr);
    // Set so that a reset, if one went ahead, would show in dry().
    processor->dryParameter->setValue (0.9f);

    QV_TextButton resetButton (themeText, themeText);
    resetButton.setName ("resetButton");
    menu->handlePresetButton (resetButton);
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::AlertWindow>() != nullptr; }));

    // The menu goes while the reset question is open; the alert is expected to close and dry() to
    // keep 0.9, so closing does not count as a yes.
    menu.reset();
    pump (100);
    EXPECT_EQ (desktopWindow<juce::AlertWindow>(), nullptr);
    EXPECT_FLOAT_EQ (dry(), 0.9f);
}
