// The settings window over a scratch settings store: what it shows, what
// "Save" writes, that "Cancel" and the title bar's close button store
// nothing, and the desktop's own folder chooser and message box opened and
// answered without a modal loop.
#include "services/desktop/AsyncFileChooser.h"
#include "services/desktop/AsyncMessageBox.h"
#include "services/settings/QV_PluginSettings.h"
#include "services/settings/QV_SettingsDocumentWindow.h"
#include "tests/services/settings/SettingsTestHelpers.h"
#include "tests/services/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::QV_SettingsDocumentWindow;
using quorvia::SettingsGUI;
using subkarn::testing::ScratchFolder;

namespace
{
// Stands in for the desktop's dialogs. Each call is kept as "title | text" in one of three lists.
// chooseFolder answers before it returns, so a click on a browse button has already changed the
// row by the time click() comes back, with no pumping needed.
struct RecordingDialogs final : quorvia::SettingsDialogs
{
    // Left empty, chooseFolder reports a cancelled chooser; set to a file, it reports that folder
    // as chosen. Tests set it before each click.
    std::optional<juce::File> folderAnswer;
    juce::StringArray asked, told;

    void chooseFolder (const juce::String& title, const juce::File& initialLocation,
                       std::function<void (std::optional<juce::File>)> whenChosen) override
    {
        // The starting folder is kept with the title so a test can check where the chooser opens,
        // which is the home folder in ChosenFoldersAndSwitchesAreStoredOnlyBySave.
        asked.add (title + " | " + initialLocation.getFullPathName());
        whenChosen (folderAnswer);
    }

    // told gathers the restart notices. warned gathers the failed-save and rejected-folder
    // warnings, so a test can tell the two kinds apart.
    void tell (const juce::String& title, const juce::String& message) override { told.add (title + " | " + message); }
    void warn (const juce::String& title, const juce::String& message) override { warned.add (title + " | " + message); }
    juce::StringArray warned;
};

// A folder field shows the whole path when it fits, else its two ends
// with "..." between them, within the field; the tooltip is always the
// whole path.
::testing::AssertionResult showsFolder (const quorvia::pathSetting& row, const juce::String& path)
{
    const auto& field = row.pathDisplay;
    const auto shown = field.getText();
    const auto tooltip = const_cast<juce::TextEditor&> (field).getTooltip(); // JUCE's getter is not const
    // The tooltip is checked first and must match exactly, whether or not the shown text is
    // shortened.
    if (tooltip != path)
        return ::testing::AssertionFailure() << "tooltip " << tooltip << " for " << path;
    // Even a shortened text must fit, with 8 pixels of the field's width left over as margin.
    if (field.getFont().getStringWidthFloat (shown) > static_cast<float> (field.getWidth() - 8))
        return ::testing::AssertionFailure() << shown << " is wider than the field";
    // A path shown whole needs no further checks.
    if (shown == path)
        return ::testing::AssertionSuccess();
    // upToFirstOccurrenceOf gives the whole text when "..." is missing, and fromFirstOccurrenceOf
    // gives nothing. That is why the condition below checks contains ("...") explicitly.
    const auto head = shown.upToFirstOccurrenceOf ("...", false, false);
    const auto tail = shown.fromFirstOccurrenceOf ("...", false, false);
    // The end keeps the last folder's whole name, so that the field names it.
    const auto lastName = path.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", true, false);
    // The head must be a non-empty start of the path and the tail an end of it, so the shortened
    // text only drops a middle part.
    if (! shown.contains ("...") || head.isEmpty() || ! path.startsWith (head) || ! path.endsWith (tail)
        || ! tail.trimCharactersAtEnd ("/").endsWith (lastName))
        return ::testing::AssertionFailure() << shown << " does not shorten " << path;
    return ::testing::AssertionSuccess();
}

// Members are built in declaration order. scratch comes before settings, so the folder override is
// set and the folder exists when the store is made over scratch.root(). It is destroyed last,
// after the window and the store have gone.
class SettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading and then saving with one changed value leaves a document on disk that differs
        // from the defaults. Tests compare against it through document().
        settings.load();
        settings.newsfeedDisabled = true; // something other than the defaults
        settings.save();
        // The editor is made after the document is written. Each test's window is then centred on
        // this TestWindow.
        editor = std::make_unique<TestWindow>();
    }

    void TearDown() override
    {
        // The window goes before the editor it was made for. Members are destroyed in reverse
        // order, so the editor would otherwise be destroyed first.
        window.reset();
        hand.moveAway();
    }

    RecordingDialogs& openSettings()
    {
        // The window takes ownership of the recorder, and the returned reference stays valid only
        // while window lives. A second openSettings call replaces the window and leaves the
        // earlier reference dangling.
        auto dialogs = std::make_unique<RecordingDialogs>();
        auto& recorder = *dialogs;
        window = std::make_unique<QV_SettingsDocumentWindow> (editor.get(), &settings, std::move (dialogs));
        window->showSettings();
        waitUntil ([this] { return window->isShowing(); });
        // After the window shows, a short pump lets pending layout and paint messages run before
        // tests read bounds or take snapshots.
        pump (50);
        return recorder;
    }

    void click (juce::Component& c)
    {
        hand.moveToCentre (c);
        hand.click();
    }

    juce::String document() const { return scratch.settingsDocument().loadFileAsString(); }

    // A store that reads the document afresh, as the next start would.
    std::unique_ptr<QV_PluginSettings> reloaded() const
    {
        // Same file name and root as the fixture's store, but a separate object, so only what
        // reached the document is seen.
        auto fresh = std::make_unique<QV_PluginSettings> ("Subkarn.qvs", scratch.root());
        fresh->load();
        return fresh;
    }

    ScratchFolder scratch;
    QV_PluginSettings settings { "Subkarn.qvs", scratch.root() };
    Hand hand;
    std::unique_ptr<TestWindow> editor;
    std::unique_ptr<QV_SettingsDocumentWindow> window;
};
} // namespace

TEST_F (SettingsWindowTest, ShowsTheStoredValuesCentredOnTheEditor)
{
    openSettings();
    const auto& panel = window->getPanel();
    EXPECT_EQ (window->getName(), "Settings");
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getContentComponent(), &window->getPanel());
    EXPECT_EQ (panel.getBounds().getWidth(), SettingsGUI::panelWidth);
    EXPECT_EQ (panel.getBounds().getHeight(), SettingsGUI::panelHeight);
    // Centres may differ by a pixel because the window and editor sizes can differ by an odd
    // amount.
    EXPECT_NEAR (window->getScreenBounds().getCentreX(), editor->getScreenBounds().getCentreX(), 1);
    EXPECT_NEAR (window->getScreenBounds().getCentreY(), editor->getScreenBounds().getCentreY(), 1);

    struct Row
    {
        const quorvia::pathSetting& row;
        const char* caption;
        juce::String stored;
        int y;
    };
    // Rows are 30 pixels tall and stacked with no gap, starting at y = 50: 50, 80, 110, 140.
    const Row rows[] = {
        { panel.settingsRow, "Settings:", settings.settingsPath, 50 },
        { panel.presetsRow, "Presets:", settings.presetsPath, 80 },
        { panel.samplesRow, "Samples:", settings.samplesPath, 110 },
        { panel.irRow, "IR:", settings.irFilesPath, 140 },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.row.caption.getText(), r.caption);
        EXPECT_EQ (r.row.getPath(), r.stored) << r.caption;
        EXPECT_TRUE (showsFolder (r.row, r.stored)) << r.caption;
        EXPECT_TRUE (r.row.pathDisplay.isReadOnly());
        EXPECT_EQ (r.row.getBounds(), juce::Rectangle<int> (0, r.y, 400, 30)) << r.caption;
    }
    // The switches mirror the store's flags directly. newsSwitch is on because SetUp stored
    // newsfeedDisabled = true, and clicking it before Save stores false in
    // ChosenFoldersAndSwitchesAreStoredOnlyBySave.
    EXPECT_FALSE (panel.legacySwitch.getToggleState());
    EXPECT_TRUE (panel.newsSwitch.getToggleState());
    EXPECT_FALSE (panel.sizeSwitch.getToggleState());
    // Both buttons are 80 wide with a 10-pixel gap, so Cancel starts at 110 + 80 + 10 = 200.
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (110, 260, 80, 24));
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (200, 260, 80, 24));

    writePicture (window->createComponentSnapshot (window->getLocalBounds()), "settings-window.png");
}

TEST_F (SettingsWindowTest, SaveWithoutChangesRewritesTheSameDocumentAndAsksForARestartOnce)
{
    auto& dialogs = openSettings();
    const auto before = document();
    // Deleting the document before Save shows that Save writes it anew. Comparing with before
    // shows that the rewrite matches, byte for byte.
    scratch.settingsDocument().deleteFile();

    click (window->getPanel().saveButton);
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));
    EXPECT_EQ (document(), before);
    // An exact one-item list checks that the restart notice comes exactly once.
    EXPECT_EQ (dialogs.told, juce::StringArray ({ "Subkarn | Please, restart your DAW to apply the new saved settings." }));
}

// Running on its own there is no DAW to restart: the texts name Subkarn.
TEST_F (SettingsWindowTest, TheStandaloneApplicationAsksToRestartSubkarn)
{
    auto& dialogs = openSettings();
    auto& panel = window->getPanel();
    EXPECT_FALSE (panel.runsStandalone()) << "a test program is no Standalone application";
    EXPECT_EQ (panel.noteLabel.getText(), "(Please restart the plugin after saving)");

    // Switching to standalone changes the note at once, before any save, and also changes the
    // restart notice that Save gives.
    panel.setRunsStandalone (true);
    EXPECT_EQ (panel.noteLabel.getText(), "(Please restart Subkarn after saving)");
    click (panel.saveButton);
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));
    EXPECT_EQ (dialogs.told, juce::StringArray ({ "Subkarn | Please, restart Subkarn to apply the new saved settings." }));
}

TEST_F (SettingsWindowTest, LongFoldersShowBothEndsAndTheWholePathAsTheirTooltip)
{
    SUBKARN_NEEDS_HAND (hand);
    auto& dialogs = openSettings();
    auto& row = window->getPanel().presetsRow;

    // Short enough to fit: shown whole.
    dialogs.folderAnswer = juce::File ("/tmp");
    click (row.browseButton);
    // A chosen folder is shown with a trailing slash, and "/tmp/" is short enough to be shown
    // whole.
    EXPECT_EQ (row.pathDisplay.getText(), "/tmp/");
    EXPECT_TRUE (showsFolder (row, "/tmp/"));

    // Three long folder names make a path too wide for the field, so showsFolder checks the
    // shortened form.
    const auto deep = scratch.root().getChildFile ("A folder with a long name/Another one inside it/Bass presets from the studio");
    deep.createDirectory();
    dialogs.folderAnswer = deep;
    click (row.browseButton);
    const auto path = deep.getFullPathName() + "/";
    EXPECT_TRUE (showsFolder (row, path));
    EXPECT_TRUE (row.pathDisplay.getText().endsWith ("Bass presets from the studio/")) << "the end names the folder";

    // Resting on the field shows the whole path.
    hand.moveToCentre (row.pathDisplay);
    juce::TooltipWindow* tip = nullptr;
    // Tooltips appear only after the pointer rests, so this waits up to 3000 ms for the tooltip
    // window.
    ASSERT_TRUE (waitUntil ([&] { return (tip = desktopWindow<juce::TooltipWindow>()) != nullptr; }, 3000));
    EXPECT_EQ (tip->getTipFor (row.pathDisplay), path);
    pump (100);
    writePicture (window->createComponentSnapshot (window->getLocalBounds()), "settings-window-long-folder.png");
    hand.moveAway();
}

TEST_F (SettingsWindowTest, TheKeyboardReachesEveryControlAndEscapeCloses)
{
    SUBKARN_NEEDS_HAND (hand);
    // Focus is put on an opener in the editor first, so that after Escape the test can check the
    // keyboard returns to it.
    juce::TextButton opener ("Settings");
    editor->addAndMakeVisible (opener);
    opener.setBounds (20, 20, 100, 30);
    opener.grabKeyboardFocus();
    openSettings();
    auto& panel = window->getPanel();

    // The keyboard arrives with the window; Tab goes from control to
    // control (the folder fields only show, they are passed by), a ring
    // marking each.
    const juce::Component* expected[] = { &panel.settingsRow.browseButton, &panel.presetsRow.browseButton,
                                          &panel.samplesRow.browseButton, &panel.irRow.browseButton,
                                          &panel.legacySwitch, &panel.newsSwitch, &panel.sizeSwitch,
                                          &panel.saveButton, &panel.cancelButton };
    // The first check needs focus already inside the panel, which the window gives it without any
    // Tab.
    ASSERT_TRUE (waitUntil ([&] { return panel.isParentOf (juce::Component::getCurrentlyFocusedComponent()); }));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // The news switch is level with the size switch and left of it.
        EXPECT_EQ (focused, expected[i]) << i << ": " << (focused != nullptr ? focused->getName() + " " + typeid (*focused).name() + " in " + (focused->getParentComponent() ? focused->getParentComponent()->getName() : juce::String()) : juce::String ("nothing"));
        if (focused != nullptr)
        {
            const auto shot = panel.createComponentSnapshot (panel.getLocalBounds());
            // The ring is looked for in a 4-pixel margin around the control, in panel coordinates;
            // an 80 by 24 button gives an 88 by 32 area to scan.
            const auto ring = panel.getLocalArea (focused, focused->getLocalBounds()).expanded (4);
            int highlighted = 0;
            for (int y = ring.getY(); y < ring.getBottom(); ++y)
                for (int x = ring.getX(); x < ring.getRight(); ++x)
                    highlighted += shot.getPixelAt (x, y) == quorvia::palette::highlight ? 1 : 0;
            // Forty pixels of the highlight colour are taken as a drawn focus ring rather than a
            // few stray pixels.
            EXPECT_GE (highlighted, 40) << focused->getName();
            if (focused == &panel.sizeSwitch)
                writePicture (window->createComponentSnapshot (window->getLocalBounds()), "settings-window-focus.png");
        }
        // Tab is pressed after each check, so the last press, from Cancel, is never checked.
        hand.tap ("Tab");
    }

    // Space presses the focused control.
    panel.legacySwitch.grabKeyboardFocus();
    // Focus is set directly, so Space is tested on a known control and not wherever Tab left the
    // keyboard.
    const auto legacy = panel.legacySwitch.getToggleState();
    hand.tap ("space");
    EXPECT_TRUE (waitUntil ([&] { return panel.legacySwitch.getToggleState() != legacy; }));

    // Escape closes it, storing nothing, and the keyboard is back where it was.
    const auto before = document();
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));
    // The document is read just before Escape, after the legacy switch was toggled, so an
    // unchanged document shows the toggle was not stored.
    EXPECT_EQ (document(), before);
    EXPECT_TRUE (waitUntil ([&] { return opener.hasKeyboardFocus (false); }));
}

// A write that fails (a full disk here) is said, naming the file, and the
// window stays open with the user's choices for another try.
TEST_F (SettingsWindowTest, AFailedSaveSaysWhereAndKeepsTheWindowOpen)
{
    auto& dialogs = openSettings();
    const auto before = document();

    // The click and the wait both run inside the limit, so the save happens while writes are
    // capped at 16 bytes. The limit is lifted before the assertions run.
    subkarn::testing::withTinyFileSizeLimit ([&] {
        click (window->getPanel().saveButton);
        return waitUntil ([&] { return ! dialogs.warned.isEmpty(); });
    });

    // Exactly one warning: a failed save does not also bring a second warning or a restart notice.
    ASSERT_EQ (dialogs.warned.size(), 1);
    EXPECT_TRUE (dialogs.warned[0].startsWith ("Settings not saved | Subkarn could not write its settings to\n"
                                               + scratch.settingsDocument().getFullPathName()))
        << dialogs.warned[0];
    EXPECT_TRUE (dialogs.told.isEmpty());
    EXPECT_TRUE (window->isVisible());
    // The earlier document must still hold its old text after the failed write.
    EXPECT_EQ (document(), before);
}

TEST_F (SettingsWindowTest, ChosenFoldersAndSwitchesAreStoredOnlyBySave)
{
    auto& dialogs = openSettings();
    auto& panel = window->getPanel();

    struct Row
    {
        quorvia::pathSetting& row;
        const char* folder;
        // A pointer to member lets one loop check each row against its own field in the store,
        // both before and after Save.
        juce::String QV_PluginSettings::*member;
    };
    const Row rows[] = {
        { panel.settingsRow, "Moved/Settings", &QV_PluginSettings::settingsPath },
        { panel.presetsRow, "Moved/Presets", &QV_PluginSettings::presetsPath },
        { panel.samplesRow, "Moved/Samples", &QV_PluginSettings::samplesPath },
        { panel.irRow, "Moved/IR", &QV_PluginSettings::irFilesPath },
    };
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    for (const auto& r : rows)
    {
        const auto folder = scratch.root().getChildFile (r.folder);
        folder.createDirectory();
        dialogs.folderAnswer = folder;
        // Clearing first makes the expected one-item list hold only this row's request.
        dialogs.asked.clear();
        click (r.row.browseButton);
        EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Select new path... | " + home }));
        EXPECT_EQ (r.row.getPath(), folder.getFullPathName() + "/");
        EXPECT_TRUE (showsFolder (r.row, folder.getFullPathName() + "/"));
        // Choosing a folder only changes the row; the store keeps its value until Save.
        EXPECT_NE (settings.*(r.member), r.row.getPath()) << "nothing stored before Save";
    }

    // A cancelled chooser keeps the row as it is.
    dialogs.folderAnswer.reset();
    click (panel.irRow.browseButton);
    // The IR row keeps the folder chosen in the loop above.
    EXPECT_EQ (panel.irRow.getPath(), scratch.root().getChildFile ("Moved/IR").getFullPathName() + "/");

    // So does a folder whose name is not UTF-8 (Latin-1 from an old zip
    // archive): the settings document could not keep it. The user hears why.
    dialogs.folderAnswer = juce::File (juce::String::fromUTF8 ((scratch.root().getFullPathName().toStdString() + "/Caf\xe9 Bass").c_str()));
    click (panel.irRow.browseButton);
    EXPECT_EQ (panel.irRow.getPath(), scratch.root().getChildFile ("Moved/IR").getFullPathName() + "/");
    ASSERT_EQ (dialogs.warned.size(), 1);
    // The warning gives the parent path and shows the byte escaped as \xE9.
    EXPECT_TRUE (dialogs.warned[0].startsWith ("Folder not used | The name of\n" + scratch.root().getFullPathName() + "/Caf\\xE9 Bass\nis not UTF-8 text"))
        << dialogs.warned[0];

    // Each click flips one switch, so all three stored flags flip from their earlier values.
    click (panel.legacySwitch);
    click (panel.newsSwitch);
    click (panel.sizeSwitch);
    click (panel.saveButton);
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));

    const auto next = reloaded();
    for (const auto& r : rows)
    {
        EXPECT_EQ (settings.*(r.member), r.row.getPath());
        // The values are checked both in the live store and in a store read afresh, so they were
        // written to disk and not just held in memory.
        EXPECT_EQ ((*next).*(r.member), r.row.getPath()) << r.folder;
    }
    EXPECT_TRUE (next->usingLegacyParameters);
    EXPECT_FALSE (next->newsfeedDisabled);
    EXPECT_TRUE (next->guiSizeSaved);
    // After Save the document sits in the settings folder chosen on the settings row.
    EXPECT_TRUE (scratch.root().getChildFile ("Moved/Settings/Subkarn.qvs").existsAsFile());
}

TEST_F (SettingsWindowTest, CancelAndTheTitleBarCloseStoreNothing)
{
    auto& dialogs = openSettings();
    auto& panel = window->getPanel();
    const auto before = document();
    const auto storedPresets = settings.presetsPath;

    dialogs.folderAnswer = scratch.root();
    click (panel.presetsRow.browseButton);
    // Both a folder choice and a switch are changed, so Cancel is tested for discarding each kind.
    click (panel.sizeSwitch);
    click (panel.cancelButton);
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));
    EXPECT_EQ (settings.presetsPath, storedPresets);
    EXPECT_FALSE (settings.guiSizeSaved);

    // Shown again, the window still holds the choice until the editor goes.
    window->showSettings();
    ASSERT_TRUE (waitUntil ([this] { return window->isShowing(); }));
    EXPECT_EQ (panel.presetsRow.getPath(), scratch.root().getFullPathName() + "/");

    auto* close = window->getCloseButton();
    ASSERT_NE (close, nullptr);
    // The title bar offers only a close button.
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    click (*close);
    ASSERT_TRUE (waitUntil ([this] { return ! window->isVisible(); }));
    EXPECT_EQ (settings.presetsPath, storedPresets);
    EXPECT_FALSE (settings.guiSizeSaved);
    EXPECT_EQ (document(), before);
    EXPECT_TRUE (dialogs.told.isEmpty());
}

//==============================================================================
// The desktop's own dialogs: JUCE's file browser and alert window here.

TEST_F (SettingsWindowTest, TheFolderChooserAndTheRestartMessageOpenWithoutBlocking)
{
    SUBKARN_NEEDS_HAND (hand);
    // Without a dialogs argument, the window uses the real desktop chooser and message box that
    // this test drives.
    window = std::make_unique<QV_SettingsDocumentWindow> (editor.get(), &settings);
    window->showSettings();
    ASSERT_TRUE (waitUntil ([this] { return window->isShowing(); }));
    auto& panel = window->getPanel();
    const auto storedSamples = panel.samplesRow.getPath();

    // The chooser for the samples row: JUCE's browser in directory mode,
    // in the home folder. Choosing the folder it shows answers the row.
    click (panel.samplesRow.browseButton);
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (waitUntil ([&] { return (box = desktopWindow<juce::FileChooserDialogBox> ("Select new path...")) != nullptr; }));
    // The browser is taken to be the first child of the dialog box's content; the assertion below
    // stops the test if it is not.
    auto* browser = dynamic_cast<juce::FileBrowserComponent*> (box->getContentComponent()->getChildComponent (0));
    ASSERT_NE (browser, nullptr);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (browser->getRoot(), home);

    auto* cancel = buttonWithText (*box, "Cancel");
    ASSERT_NE (cancel, nullptr);
    click (*cancel);
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox>() == nullptr; }));
    // Cancelling the real chooser leaves the row as it was.
    EXPECT_EQ (panel.samplesRow.getPath(), storedSamples);

    click (panel.samplesRow.browseButton);
    ASSERT_TRUE (waitUntil ([&] { return (box = desktopWindow<juce::FileChooserDialogBox> ("Select new path...")) != nullptr; }));
    auto* open = buttonWithText (*box, "Open");
    ASSERT_NE (open, nullptr);
    click (*open);
    // Open with nothing selected answers with the folder the browser shows, which is the home
    // folder.
    ASSERT_TRUE (waitUntil ([&] { return panel.samplesRow.getPath() == home.getFullPathName() + "/"; }));

    // Escape cancels the chooser too, and the keyboard is back on the
    // button that opened it.
    click (panel.irRow.browseButton);
    ASSERT_TRUE (waitUntil ([&] { return desktopWindow<juce::FileChooserDialogBox> ("Select new path...") != nullptr; }));
    // The pause lets the chooser take the keyboard before Escape is pressed.
    pump (100);
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox>() == nullptr; }));
    EXPECT_TRUE (waitUntil ([&] { return panel.irRow.browseButton.hasKeyboardFocus (false); }));

    // Save: the window goes and the restart message comes, over the editor.
    click (panel.saveButton);
    juce::AlertWindow* message = nullptr;
    ASSERT_TRUE (waitUntil ([&] { return (message = desktopWindow<juce::AlertWindow> ("Subkarn")) != nullptr; }));
    // By the time the restart message is found, the settings window is already hidden and the
    // chosen folder is stored.
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (settings.samplesPath, home.getFullPathName() + "/");
    writePicture (message->createComponentSnapshot (message->getLocalBounds()), "settings-restart-message.png");

    auto* ok = buttonWithText (*message, "OK");
    ASSERT_NE (ok, nullptr);
    click (*ok);
    EXPECT_TRUE (waitUntil ([] { return desktopWindow<juce::AlertWindow>() == nullptr; }));

    // The message box closes with Escape as well.
    window->showSettings();
    ASSERT_TRUE (waitUntil ([this] { return window->isShowing(); }));
    click (panel.saveButton);
    ASSERT_TRUE (waitUntil ([&] { return desktopWindow<juce::AlertWindow> ("Subkarn") != nullptr; }));
    // As with the chooser, the pause lets the message box take the keyboard before Escape.
    pump (100);
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([] { return desktopWindow<juce::AlertWindow>() == nullptr; }));
}
