/*
 * Drives the preset library behind the preset menu and bar against real files in a scratch folder:
 * listing the tree into a popup, stepping, loading, saving, deleting, resetting and randomizing,
 * plus files that are not presets or whose names are not UTF-8. A fixture owns the processor and a
 * QV_PresetLibrary built over AnsweringDialogs, which records every question and either answers it
 * before the call returns or parks the answer until the test releases it. openWindow repeats the
 * window's order of rebuild, refresh and buildPopup, and describe flattens a popup into lines so
 * whole menus compare as string arrays.
 */
#include "tests/services/settings/SettingsTestHelpers.h"

#include "processor/SubkarnAudioProcessor.h"
#include "services/documents/Diagnostics.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/QV_PresetLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using quorvia::QV_PresetLibrary;
using subkarn::testing::ScratchFolder;

namespace
{
// Answers every question at once, as the user would have, or - with
// deferAnswers - keeps the questions open until the test answers them.
struct AnsweringDialogs final : quorvia::PresetDialogs
{
    // An empty optional plays a cancelled chooser: the save then reports false and warns nothing,
    // as the cancel test expects.
    std::optional<juce::File> saveAnswer;
    // What every confirmation returns; a test sets it false to refuse a delete or a reset.
    bool confirmAnswer = true;
    juce::StringArray asked; // every question, as "title | message" or "title | location | pattern"
    // Folders passed to revealFolder; checked to stay empty for menu id 0 and to hold the presets
    // folder after the open-folder item.
    juce::Array<juce::File> revealed;

    // When true, replies wait in openQuestions until answerAll, so a test can change the selection
    // or destroy the library between a question and its answer.
    bool deferAnswers = false;
    std::vector<std::function<void()>> openQuestions;

    // Logs title, starting location and pattern as one line. The reply captures this and reads
    // saveAnswer only when it runs, so with deferred answers the value at answerAll time is the
    // one handed back.
    void chooseSaveFile (const juce::String& title, const juce::File& initialLocation, const juce::String& filePattern,
                         std::function<void (std::optional<juce::File>)> whenChosen) override
    {
        asked.add (title + " | " + initialLocation.getFullPathName() + " | " + filePattern);
        answer ([this, whenChosen] { whenChosen (saveAnswer); });
    }

    // Same shape as chooseSaveFile: the question is logged at once, and confirmAnswer is read when
    // the reply runs.
    void confirm (const juce::String& title, const juce::String& message, std::function<void (bool)> whenAnswered) override
    {
        asked.add (title + " | " + message);
        answer ([this, whenAnswered] { whenAnswered (confirmAnswer); });
    }

    // The single point where each reply is either run before the asking call returns or parked for
    // later.
    void answer (std::function<void()> reply)
    {
        if (deferAnswers)
            openQuestions.push_back (std::move (reply));
        else
            reply();
    }

    // Moves the parked replies out before running them, so a reply that asks a new question
    // appends to a fresh list rather than the vector being walked; clear gives the moved-from
    // vector a known empty state.
    void answerAll()
    {
        auto questions = std::move (openQuestions);
        openQuestions.clear();
        for (auto& reply : questions)
            reply();
    }

    void revealFolder (const juce::File& folder) override { revealed.add (folder); }
    // Each warning is kept as "title | message"; tests match its start or a phrase inside it and
    // clear the list between cases.
    void warn (const juce::String& title, const juce::String& message) override { warned.add (title + " | " + message); }
    juce::StringArray warned;
};

// Uses the declaration, blank line, CRLF endings and attribute layout the library's own saves
// produce (the save test checks that prefix); the name becomes presetName and dry is formatted by
// juce::String.
juce::String presetText (const juce::String& name, float dry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"" + name
           + "\" Dry=\"" + juce::String (dry) + "\"/>\r\n";
}

// The popup as lines: "id text" for items (a "+" marks the ticked one),
// "[name]" for a sub-menu with its content indented, "---" for a separator.
void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator is built non-recursive, so this function recurses into each sub-menu itself,
    // indenting its lines by two more spaces per level.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            // A sub-menu line ends in " disabled" when the item is disabled, which the listing
            // tests use to spot an empty folder.
            lines.add (indent + "[" + item.text + "]" + (item.isEnabled ? "" : " disabled"));
            describe (*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isTicked ? " +" : "")
                       + (item.isEnabled ? "" : " disabled"));
    }
}

// Starts at no indent and returns the lines for direct comparison with a StringArray.
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines;
}

// Each test gets its own scratch folder. Member order matters: presets is initialised from
// scratch, so scratch comes first, and library is declared after processor so it is destroyed
// first, while the processor it refers to still exists.
class PresetLibrary : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    juce::File presets = scratch.presetsFolder();
    AnsweringDialogs dialogs;
    // Stays null until openWindow, unless a test makes one first to change its settings or load a
    // preset before any library exists.
    std::unique_ptr<SubkarnAudioProcessor> processor;
    std::unique_ptr<QV_PresetLibrary> library;

    // Writes a preset at a path relative to the presets folder, its presetName taken from the file
    // name without extension; the file is returned for later deletion or comparison.
    juce::File addPreset (const juce::String& relativePath, float dry = 0.5f)
    {
        const auto file = presets.getChildFile (relativePath);
        ScratchFolder::write (file, presetText (file.getFileNameWithoutExtension(), dry));
        return file;
    }

    // What the window does once it is built.
    void openWindow()
    {
        // A processor the test made earlier is kept, so settings set on it, such as
        // userPresetsPath, reach the library.
        if (processor == nullptr)
            processor = std::make_unique<SubkarnAudioProcessor>();
        library = std::make_unique<QV_PresetLibrary> (*processor, *processor->settings, dialogs);
        // The listing root comes from the processor's settings. refresh sets the bar text, and the
        // tree is listed only when buildPopup or a step needs it, as the first-needed test shows.
        library->rebuild (processor->settings->presetsPath);
        library->refresh();
        // The user opens the menu: the choices below are among its items.
        library->buildPopup();
    }

    // Changes the parameter and then calls soundEdited, the notice after which the bar carries the
    // "*" mark.
    void editSound (float dryValue)
    {
        processor->dryParameter->setValue (dryValue);
        library->soundEdited();
    }

    // Tests compare this with the dry value written into a preset file to see which file, if any,
    // was loaded.
    float dry() const { return processor->dryParameter->getValue(); }

    // The actions with the answer they report; the dialogs above answer
    // before the call returns.
    bool save()
    {
        // The result is read right after the call, so it reflects the save only while deferAnswers
        // is false; with deferred answers it stays false.
        bool saved = false;
        library->savePreset ([&saved] (bool result) { saved = result; });
        return saved;
    }

    bool remove()
    {
        // As with save: the confirmation must be answered within the call for deleted to reflect
        // it.
        bool deleted = false;
        library->deletePreset ([&deleted] (bool result) { deleted = result; });
        return deleted;
    }
};
} // namespace

// Files and folders sort together in natural, case-ignoring order, so 9 precedes 10, a precedes B,
// and the Bass folder falls between B and c. Ids are handed out depth first, so Bass's contents
// take 5 to 7 and c gets 8.
TEST_F (PresetLibrary, ListsTheTreeDepthFirstInNaturalCaseIgnoringOrder)
{
    for (auto name : { "B.qvp", "a.qvp", "10.qvp", "9.qvp", "Bass/2.qvp", "Bass/10.qvp", "Bass/Deep/x.qvp", "c.qvp" })
        addPreset (name);
    openWindow();

    // Ids are one-based: 3 picks the third listed entry, a, which the popup then ticks.
    library->menuItemChosen (3);
    EXPECT_EQ (describe (library->buildPopup()),
               juce::StringArray ({ "1 9", "2 10", "3 a +", "4 B", "[Bass]", "  5 2", "  6 10", "  [Deep]", "    7 x",
                                    "8 c", "---", "-1 Open presets folder" }));
    // presetNames and presetPaths run in id order, so index 4 is id 5, Bass/2.qvp, and itemCounter
    // counts the eight preset entries.
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "9", "10", "a", "B", "2", "10", "x", "c" }));
    EXPECT_EQ (library->presetPaths[4], presets.getChildFile ("Bass/2.qvp").getFullPathName());
    EXPECT_EQ (library->itemCounter, 8);
}

TEST_F (PresetLibrary, ListsOnlyVisiblePresetFiles)
{
    // Only names ending in .qvp, in any letter case, are listed. The .xml and extension-less
    // files, the dot-named file and anything in a dot-named folder are left out, while the empty
    // folder still appears as a sub-menu.
    addPreset ("x.QVP");
    addPreset ("y.qvp");
    ScratchFolder::write (presets.getChildFile ("x.xml"), "<Subkarn_Preset/>");
    ScratchFolder::write (presets.getChildFile ("noextension"), "<Subkarn_Preset/>");
    addPreset (".h.qvp");
    addPreset (".hidden/z.qvp");
    presets.getChildFile ("Empty").createDirectory();
    openWindow();
    // Entry 2 is y, because x.QVP is listed first.
    library->menuItemChosen (2);

    // JUCE greys out a sub-menu without items.
    EXPECT_EQ (describe (library->buildPopup()),
               juce::StringArray ({ "[Empty] disabled", "1 x", "2 y +", "---", "-1 Open presets folder" }));
}

TEST_F (PresetLibrary, AMissingPresetsFolderGivesOnlyTheOpenItem)
{
    // The folder was never created: the listing yields no entries and no error, and the
    // open-folder item remains.
    openWindow();
    EXPECT_FALSE (presets.exists());
    // JUCE drops a separator at the top of a menu.
    EXPECT_EQ (describe (library->buildPopup()), juce::StringArray ({ "-1 Open presets folder" }));
    EXPECT_TRUE (library->presetPaths.isEmpty());
}

TEST_F (PresetLibrary, LinksBackIntoTheTreeListEachRealFolderOnce)
{
    addPreset ("a.qvp");
    addPreset ("Bass/b.qvp");
    addPreset ("Outside/o.qvp");
    // Bass/up leads back to the root and Bass/self to Bass itself; both reach folders already
    // listed, and each real folder appears only once, so these two links add nothing.
    ASSERT_EQ (::symlink (presets.getFullPathName().toRawUTF8(),
                          presets.getChildFile ("Bass/up").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (::symlink (presets.getChildFile ("Bass").getFullPathName().toRawUTF8(),
                          presets.getChildFile ("Bass/self").getFullPathName().toRawUTF8()),
               0);
    const auto elsewhere = scratch.root().getChildFile ("Elsewhere");
    ScratchFolder::write (elsewhere.getChildFile ("e.qvp"), presetText ("e", 0.1f));
    // Linked leads out of the presets folder to a real folder listed nowhere else, so it gets its
    // own sub-menu, sorted by the link's name between Bass and Outside.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(),
                          presets.getChildFile ("Linked").getFullPathName().toRawUTF8()),
               0);
    openWindow();
    library->menuItemChosen (2);

    // The ignored links take no ids: a, b, e and o get 1 to 4, and id 2 chosen above ticks b.
    EXPECT_EQ (describe (library->buildPopup()),
               juce::StringArray ({ "1 a", "[Bass]", "  2 b +", "[Linked]", "  3 e", "[Outside]", "  4 o", "---",
                                    "-1 Open presets folder" }));
}

TEST_F (PresetLibrary, PopupsRefillTheListsButOnlyRebuildShortensThem)
{
    addPreset ("a.qvp");
    addPreset ("b.qvp");
    const auto c = addPreset ("c.qvp");
    openWindow();
    ASSERT_EQ (library->presetNames.size(), 3);

    c.deleteFile();
    addPreset ("0.qvp");
    presets.getChildFile ("b.qvp").deleteFile();
    // The fresh listing, 0 and a, is written over the start of the arrays without shortening them,
    // so the old third entry c remains although its file is gone.
    library->buildPopup();
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "0", "a", "c" }));

    // rebuild with the same root clears the lists, so the next popup holds exactly the two files
    // left.
    library->rebuild (library->rootPath);
    library->buildPopup();
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "0", "a" }));
}

// A big tree takes long to list, so the menu lists it again only when one
// of its folders changed (its modification time moved).
TEST_F (PresetLibrary, TheTreeIsListedAgainOnlyWhenAFolderChanged)
{
    addPreset ("a.qvp");
    addPreset ("Bass/b.qvp");
    // Both folders are dated an hour back, so a later step can move one of them forward by a known
    // amount.
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto setAge = [] (const juce::File& folder, juce::Time when) { ASSERT_TRUE (folder.setLastModificationTime (when)); };
    setAge (presets, hourAgo);
    setAge (presets.getChildFile ("Bass"), hourAgo);
    openWindow();
    library->menuItemChosen (1);
    const auto before = describe (library->buildPopup());

    // A file slipped in without the folder's time moving: the kept listing.
    addPreset ("Bass/c.qvp");
    // Writing c.qvp moved Bass's time, so it is put back to the same instant; with no folder time
    // changed, the popup keeps its earlier listing, without c.
    setAge (presets.getChildFile ("Bass"), hourAgo);
    EXPECT_EQ (describe (library->buildPopup()), before);

    // The sub-folder changed: listed again, with the tick where it was.
    setAge (presets.getChildFile ("Bass"), hourAgo + juce::RelativeTime::minutes (1));
    // A minute newer is enough for a new listing; the tick stays on a, id 1, across it.
    EXPECT_EQ (describe (library->buildPopup()),
               juce::StringArray ({ "1 a +", "[Bass]", "  2 b", "  3 c", "---", "-1 Open presets folder" }));
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "a", "b", "c" }));
}

TEST_F (PresetLibrary, PreviousAndNextWrapAround)
{
    addPreset ("a.qvp", 0.1f);
    addPreset ("b.qvp", 0.2f);
    addPreset ("c.qvp", 0.3f);
    // A preset outside the tree, loaded straight through the processor, stands for one the menu
    // does not list.
    const auto outside = scratch.root().getChildFile ("Elsewhere/o.qvp");
    ScratchFolder::write (outside, presetText ("o", 0.9f));
    openWindow();

    struct Case
    {
        int from; // the entry loaded first, or -1 for a preset the menu does not list
        bool next;
        int expected;
    };
    // From entry 0, previous wraps to 2; from 2, next wraps to 0. From an unlisted preset, next
    // starts at 0 and previous at the last entry, 2.
    const Case cases[] = {
        { 0, false, 2 },
        { 2, true, 0 },
        { 1, false, 0 },
        { 1, true, 2 },
        { -1, true, 0 },
        { -1, false, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + (c.next ? " next" : " previous"));
        // The entry is chosen by id, which is its index plus one; loadPreset returns an empty
        // string on success.
        if (c.from >= 0)
            library->menuItemChosen (c.from + 1);
        else
            ASSERT_TRUE (processor->loadPreset (outside).isEmpty());
        c.next ? library->nextPreset() : library->previousPreset();
        EXPECT_EQ (library->currentEntry(), c.expected);
        EXPECT_EQ (library->getText(), library->presetNames[c.expected]);
        // Each file's dry is 0.1 times its position plus one, so the value proves which file was
        // loaded, not only which name the bar shows.
        EXPECT_NEAR (dry(), 0.1f * static_cast<float> (c.expected + 1), 1.0e-6f);
        EXPECT_EQ (processor->loadedPreset().file, presets.getChildFile (library->presetNames[c.expected] + ".qvp"));
    }
}

TEST_F (PresetLibrary, SteppingAnEmptyList)
{
    openWindow();
    // With no presets folder there is nothing to step to: the selection stays unlisted, the bar
    // stays empty and no warning is raised.
    library->previousPreset();
    library->nextPreset();
    EXPECT_EQ (library->currentEntry(), QV_PresetLibrary::unlistedIndex);
    EXPECT_EQ (library->getText(), "");
    EXPECT_TRUE (dialogs.warned.isEmpty());
}

// The menu is listed when it is first needed, not when the window opens;
// the bar names the loaded preset all the same.
TEST_F (PresetLibrary, TheTreeIsListedOnlyWhenFirstNeeded)
{
    addPreset ("a.qvp", 0.1f);
    // Built by hand, with a preset loaded before the library exists and no buildPopup, to see what
    // refresh does alone.
    processor = std::make_unique<SubkarnAudioProcessor>();
    ASSERT_TRUE (processor->loadPreset (presets.getChildFile ("a.qvp")).isEmpty());
    library = std::make_unique<QV_PresetLibrary> (*processor, *processor->settings, dialogs);
    library->rebuild (processor->settings->presetsPath);
    library->refresh();
    // refresh named the loaded preset but listed nothing.
    EXPECT_TRUE (library->presetPaths.isEmpty());
    EXPECT_EQ (library->getText(), "a");

    // Stepping needs the list, so it is listed now; with a single entry, next wraps onto a itself.
    library->nextPreset();
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "a" }));
    EXPECT_EQ (library->getText(), "a");
}

TEST_F (PresetLibrary, ChoosingTheLoadedEntryAgainReloadsIt)
{
    addPreset ("a.qvp", 0.1f);
    addPreset ("b.qvp", 0.2f);
    openWindow();
    library->menuItemChosen (2);
    ASSERT_FLOAT_EQ (dry(), 0.2f);

    editSound (0.9f);
    EXPECT_EQ (library->getText(), "b*");
    // Choosing the loaded entry again reads its file anew, dropping the 0.9 edit and the mark.
    library->menuItemChosen (2);
    EXPECT_FLOAT_EQ (dry(), 0.2f); // the edits are dropped, not hidden
    EXPECT_EQ (library->getText(), "b");

    // Id 0 is neither an entry nor the open-folder item: the selection stays on b, index 1, and
    // nothing is revealed.
    library->menuItemChosen (0);
    EXPECT_EQ (library->currentEntry(), 1);
    EXPECT_TRUE (dialogs.revealed.isEmpty());

    // The open-folder item reveals the presets folder and leaves the selection alone.
    library->menuItemChosen (QV_PresetLibrary::openPresetsFolderId);
    ASSERT_EQ (dialogs.revealed.size(), 1);
    EXPECT_EQ (dialogs.revealed[0], presets);
    EXPECT_EQ (library->currentEntry(), 1);
}

TEST_F (PresetLibrary, TheEditedMarkFollowsTheSound)
{
    addPreset ("a.qvp", 0.1f);
    openWindow();
    juce::StringArray shown;
    // Records every text the bar announces, so the number of notifications can be checked.
    library->onTextChanged = [&] (const juce::String& text) { shown.add (text); };
    library->menuItemChosen (1);

    editSound (0.7f);
    editSound (0.75f);
    EXPECT_EQ (library->getText(), "a*");
    EXPECT_TRUE (processor->loadedPreset().modified);
    EXPECT_FLOAT_EQ (dry(), 0.75f); // the text change reloads nothing
    // "a" comes from choosing the entry and "a*" from the first edit; the second edit leaves the
    // text unchanged, so no third notice follows.
    EXPECT_EQ (shown, juce::StringArray ({ "a", "a*" }));

    // Edited before any preset was loaded: the placeholder carries the mark.
    processor = std::make_unique<SubkarnAudioProcessor>();
    // The new processor has nothing loaded, and openWindow builds a new library over it.
    openWindow();
    editSound (0.3f);
    EXPECT_EQ (library->getText(), juce::String (QV_PresetLibrary::placeholderText) + "*");
}

TEST_F (PresetLibrary, SavingWritesThePresetFieldsAndSelectsTheNewFile)
{
    addPreset ("a.qvp", 0.1f);
    addPreset ("c.qvp", 0.3f);
    presets.getChildFile ("User").createDirectory();
    openWindow();
    library->menuItemChosen (1);
    // The edit makes the sound differ from a.qvp, so the saved file's Dry shows that the current
    // sound was written.
    editSound (0.25f);

    const auto target = presets.getChildFile ("User/b.qvp");
    dialogs.saveAnswer = target;
    const auto userFolder = processor->settings->userPresetsPath;
    ASSERT_TRUE (save());

    // The dialog starts at the loaded preset, under its name.
    EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Save Preset | " + presets.getChildFile ("a.qvp").getFullPathName() + " | *.qvp" }));
    // presetName comes from the chosen file's name, b, not from the loaded a.
    const auto xml = juce::parseXML (target);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Subkarn_Preset");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "b");
    EXPECT_EQ (xml->getStringAttribute ("Dry"), "0.25");
    // These attributes are host state and must stay out of a preset file.
    for (auto hostOnly : { "CurrentWidth", "CurrentHeight", "isHQ", "newPluginState" })
        EXPECT_FALSE (xml->hasAttribute (hostOnly)) << hostOnly;
    EXPECT_TRUE (target.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset"));

    // The saved file becomes the loaded preset, unmodified, and the settings keep its path for the
    // next save dialog.
    EXPECT_EQ (processor->loadedPreset(), (quorvia::LoadedPreset { target, "b", false }));
    EXPECT_EQ (processor->settings->userPresetsPath, target.getFullPathName());
    EXPECT_EQ (library->currentEntry(), 2);
    // The new entry is appended after the existing ones rather than sorted in, and is selected as
    // index 2; the sound is not reloaded from disk.
    EXPECT_EQ (library->presetNames, juce::StringArray ({ "a", "c", "b" }));
    EXPECT_EQ (library->getText(), "b");
    EXPECT_FLOAT_EQ (dry(), 0.25f);
}

TEST_F (PresetLibrary, SavingOutsideTheTreeKeepsTheSoundAndShowsTheSavedName)
{
    addPreset ("a.qvp", 0.1f);
    addPreset ("b.qvp", 0.2f);
    addPreset ("c.qvp", 0.3f);
    openWindow();
    library->menuItemChosen (3);
    editSound (0.77f);

    // Typed into the save dialog as "../../Elsewhere/Mine.qvp".
    dialogs.saveAnswer = presets.getChildFile ("../../Elsewhere/Mine.qvp");
    // The chosen path climbs out of the presets folder; its parent is created so the write can
    // succeed there.
    dialogs.saveAnswer->getParentDirectory().createDirectory();
    ASSERT_TRUE (save());
    EXPECT_TRUE (dialogs.saveAnswer->existsAsFile());

    EXPECT_FLOAT_EQ (dry(), 0.77f); // no other preset was loaded over it
    EXPECT_EQ (processor->loadedPreset().name, "Mine");
    EXPECT_EQ (library->getText(), "Mine");
    // After the save the preset is no longer marked modified, although the menu does not list it.
    EXPECT_FALSE (processor->loadedPreset().modified);

    // Edited again, it is marked; the arrows step into the menu's entries.
    editSound (0.78f);
    EXPECT_EQ (library->getText(), "Mine*");
    // From a preset the menu does not list, next starts at the first entry and loads it, as in the
    // wrap-around test.
    library->nextPreset();
    EXPECT_EQ (library->getText(), "a");
    EXPECT_FLOAT_EQ (dry(), 0.1f);
}

TEST_F (PresetLibrary, SavingANameThatExistsInAnotherFolderSelectsTheSavedFile)
{
    // Factory/Bass comes first in the menu; the user saves User/Bass.
    addPreset ("Factory/Bass.qvp", 0.1f);
    addPreset ("Factory/Lead.qvp", 0.2f);
    presets.getChildFile ("User").createDirectory();
    openWindow();
    // Id 2 is Factory/Lead; dry is then set directly, so the saved sound differs from both files.
    library->menuItemChosen (2);
    processor->dryParameter->setValue (0.65f);

    struct Case
    {
        const char* name;
        juce::File chosen; // as the dialog hands it back
    };

    const auto linked = scratch.root().getChildFile ("linked-user");
    // A link in the scratch root that leads to User, so the second case names the same real folder
    // by another path.
    ASSERT_EQ (::symlink (presets.getChildFile ("User").getFullPathName().toRawUTF8(),
                          linked.getFullPathName().toRawUTF8()),
               0);

    const Case cases[] = {
        { "the user folder", presets.getChildFile ("User/Bass.qvp") },
        { "the same folder through a link", linked.getChildFile ("Bass.qvp") },
    };

    for (const auto& c : cases)
    {
        dialogs.saveAnswer = c.chosen;
        ASSERT_TRUE (save()) << c.name;

        // The selection follows the saved file's path, not the first entry named Bass. The second
        // case, through the link, writes the same file again, so the list still has three entries.
        EXPECT_EQ (library->currentEntry(), 2) << c.name;
        EXPECT_EQ (library->presetNames, juce::StringArray ({ "Bass", "Lead", "Bass" })) << c.name;
        EXPECT_EQ (library->getText(), "Bass") << c.name;

        // Nothing was loaded over the sound just saved, and a delete now
        // would take the user's file, not the factory one.
        EXPECT_FLOAT_EQ (dry(), 0.65f) << c.name;
        // presetPaths holds the path under User even when the save went through the link.
        EXPECT_EQ (juce::File (library->presetPaths[library->currentEntry()]), presets.getChildFile ("User/Bass.qvp"))
            << c.name;
    }
}

TEST_F (PresetLibrary, ACancelledOrFailedSaveChangesNothing)
{
    const auto existing = addPreset ("a.qvp", 0.1f);
    openWindow();
    library->menuItemChosen (1);
    editSound (0.8f);

    dialogs.saveAnswer.reset();
    EXPECT_FALSE (save());
    EXPECT_TRUE (dialogs.warned.isEmpty()); // a cancel is no failure

    const auto before = existing.loadFileAsString();
    dialogs.saveAnswer = existing;
    // The helper makes the write fail on file size, so the failure path runs against a real file
    // that already exists.
    const auto saved = subkarn::testing::withTinyFileSizeLimit ([&] { return save(); });

    EXPECT_FALSE (saved);
    ASSERT_EQ (dialogs.warned.size(), 1);
    EXPECT_TRUE (dialogs.warned[0].startsWith ("Preset not saved | Subkarn could not write the preset to\n" + existing.getFullPathName()))
        << dialogs.warned[0];
    // The cause in the system's words, not a guess.
    EXPECT_TRUE (dialogs.warned[0].contains ("\n\nWriting \"" + existing.getFullPathName() + "\" failed: File too large. Your sound is unchanged"))
        << dialogs.warned[0];
    // The failed write leaves the old contents, and the folder holds only a.qvp.
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left behind
    // Everything is as before the attempt: still marked modified, with the 0.8 edit in place.
    EXPECT_EQ (library->getText(), "a*");
    EXPECT_EQ (processor->loadedPreset(), (quorvia::LoadedPreset { existing, "a", true }));
    EXPECT_FLOAT_EQ (dry(), 0.8f);
}

// A name the file system cannot take, or a folder that is not there (a "/"
// typed into the name), is refused with that reason; the dialog first
// opens at the loaded preset, and after a failure where a save last worked.
TEST_F (PresetLibrary, ASaveThatCannotWorkSaysWhyAndTheNextStartsWhereASaveWorked)
{
    addPreset ("Factory/a.qvp", 0.1f);
    const auto user = presets.getChildFile ("User");
    user.createDirectory();
    processor = std::make_unique<SubkarnAudioProcessor>();
    // Settings point the user folder at User before the library is built.
    processor->settings->userPresetsPath = user.getFullPathName();
    openWindow();
    library->menuItemChosen (1);
    editSound (0.3f);

    struct Case
    {
        juce::File chosen;
        const char* says;
        juce::File dialogStart;
    };
    // In the second row the name is 300 x's plus ".qvp", 304 bytes, over the 255 the message
    // reports.
    const Case cases[] = {
        { user.getChildFile ("Bass/Deep.qvp"), "does not exist (a \"/\" in a preset's name starts a folder", presets.getChildFile ("Factory/a.qvp") },
        { user.getChildFile (juce::String::repeatedString ("x", 300) + ".qvp"), "is 304 bytes long, and the file system allows 255", user },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        dialogs.asked.clear();
        dialogs.warned.clear();
        dialogs.saveAnswer = c.chosen;
        EXPECT_FALSE (save());
        // The first attempt opens at the loaded Factory/a.qvp. After that failure the next one
        // opens at User from the settings, as the second row's dialogStart says.
        EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Save Preset | " + c.dialogStart.getFullPathName() + " | *.qvp" }));
        ASSERT_EQ (dialogs.warned.size(), 1);
        EXPECT_TRUE (dialogs.warned[0].contains (c.says)) << dialogs.warned[0];
        EXPECT_EQ (library->getText(), "a*");
        // Neither failure leaves a Deep.qvp beside the chosen path.
        EXPECT_FALSE (c.chosen.getParentDirectory().getChildFile ("Deep.qvp").exists());
    }

    dialogs.asked.clear();
    dialogs.saveAnswer = user.getChildFile ("Mine.qvp");
    ASSERT_TRUE (save());
    EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Save Preset | " + user.getFullPathName() + " | *.qvp" }));
    dialogs.asked.clear();
    // A cleared answer cancels the save; it serves only to show where the dialog now opens, at the
    // file just saved.
    dialogs.saveAnswer.reset();
    save();
    EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Save Preset | " + user.getChildFile ("Mine.qvp").getFullPathName() + " | *.qvp" }));
}

// With nothing loaded the dialog opens where user presets go. A fresh
// install has no such folder until the first save, and a chooser given a
// missing folder opens somewhere unrelated: the folder is made first.
TEST_F (PresetLibrary, TheFirstSaveOpensInTheUsersPresetsFolderEvenBeforeItExists)
{
    struct Case
    {
        const char* what;
        juce::String stored; // the settings' user presets path
        juce::File opensAt; // where the dialog starts
        juce::File madeFolder;
    };
    const auto user = presets.getChildFile ("User");
    // When the stored file's folder still exists, the dialog opens at the stored path itself; when
    // it has gone, it opens at that folder, which is created first. A stored folder opens as
    // itself.
    const Case cases[] = {
        { "the presets folder of a fresh install", presets.getFullPathName(), presets, presets },
        { "a saved preset deleted since, its folder kept", user.getChildFile ("Gone.qvp").getFullPathName(),
          user.getChildFile ("Gone.qvp"), user },
        { "a saved preset whose folder has gone too", presets.getChildFile ("Old/Gone.qvp").getFullPathName(),
          presets.getChildFile ("Old"), presets.getChildFile ("Old") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes the presets folder's parent and everything under it, so each case starts with no
        // presets folder at all.
        presets.getParentDirectory().deleteRecursively();
        // Only the second case needs its folder to exist beforehand.
        if (c.madeFolder == user)
            user.createDirectory();
        // The library goes before the processor it refers to is replaced.
        library.reset();
        processor = std::make_unique<SubkarnAudioProcessor>();
        processor->settings->userPresetsPath = c.stored;
        openWindow();
        ASSERT_EQ (processor->loadedPreset().file, juce::File());

        dialogs.asked.clear();
        dialogs.saveAnswer.reset();
        // The cancelled answer makes save return false; only the dialog's start and the folders
        // made are checked.
        EXPECT_FALSE (save());
        EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Save Preset | " + c.opensAt.getFullPathName() + " | *.qvp" }));
        EXPECT_TRUE (c.madeFolder.isDirectory());
        // Opening the dialog at a file path does not create that file.
        EXPECT_FALSE (c.opensAt.existsAsFile());
    }
}

TEST_F (PresetLibrary, DeletingSelectsTheEntryBefore)
{
    struct Case
    {
        int selected;
        int expected;
        const char* expectedName;
    };
    // Deleting a, the first entry, wraps to c, now index 1 of b and c; deleting b selects a at 0;
    // deleting c selects b at 1.
    const Case cases[] = { { 0, 1, "c" }, { 1, 0, "a" }, { 2, 1, "b" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        // Each row starts from the same three files and a new library over the same processor.
        presets.deleteRecursively();
        addPreset ("a.qvp", 0.1f);
        addPreset ("b.qvp", 0.2f);
        addPreset ("c.qvp", 0.3f);
        dialogs.asked.clear();
        openWindow();
        library->menuItemChosen (c.selected + 1);
        const auto victim = library->presetNames[c.selected];

        ASSERT_TRUE (remove());
        EXPECT_EQ (dialogs.asked, juce::StringArray ({ "Delete preset | Do you want to permanently delete " + victim + "?" }));
        EXPECT_FALSE (presets.getChildFile (victim + ".qvp").exists());
        EXPECT_EQ (library->presetNames.size(), 2);
        EXPECT_EQ (library->currentEntry(), c.expected);
        EXPECT_EQ (library->getText(), c.expectedName);
    }
}

TEST_F (PresetLibrary, DeletingNeedsConfirmation)
{
    const auto a = addPreset ("a.qvp");
    addPreset ("b.qvp");
    openWindow();
    library->menuItemChosen (1);

    // Refused: the file, the list and the selection all stay as they were.
    dialogs.confirmAnswer = false;
    EXPECT_FALSE (remove());
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_EQ (library->presetNames.size(), 2);
    EXPECT_EQ (library->currentEntry(), 0);
}

TEST_F (PresetLibrary, LateAnswersActOnWhatWasAskedAndReachNoLibraryThatIsGone)
{
    addPreset ("a.qvp", 0.1f);
    addPreset ("b.qvp", 0.2f);
    addPreset ("c.qvp", 0.3f);
    openWindow();
    library->menuItemChosen (2);

    dialogs.deferAnswers = true;
    bool deleted = false;
    // The question about b is parked, so nothing is deleted until it is answered.
    library->deletePreset ([&deleted] (bool result) { deleted = result; });
    EXPECT_FALSE (deleted);
    EXPECT_TRUE (presets.getChildFile ("b.qvp").existsAsFile()); // nothing before the answer

    library->menuItemChosen (3); // the shown preset changes meanwhile (a host restore, say)
    // The answer deletes b, the file named in the question, not c, which is selected by now; the
    // bar then shows a, the entry before b.
    dialogs.answerAll();
    EXPECT_TRUE (deleted);
    EXPECT_FALSE (presets.getChildFile ("b.qvp").exists()); // the one the user was asked about
    EXPECT_TRUE (presets.getChildFile ("c.qvp").existsAsFile());
    EXPECT_EQ (library->getText(), "a");

    // The window closes with its questions still open.
    processor->dryParameter->setValue (0.9f);
    dialogs.saveAnswer = presets.getChildFile ("late.qvp");
    // Called with their default completions; each parks a question.
    library->savePreset();
    library->resetPreset();
    library->deletePreset();
    // With the library gone the parked replies must do nothing: no file is written, a.qvp
    // survives, and the dry set above is not replaced by a reset.
    library.reset();
    dialogs.answerAll();
    EXPECT_FALSE (presets.getChildFile ("late.qvp").exists());
    EXPECT_TRUE (presets.getChildFile ("a.qvp").existsAsFile());
    EXPECT_FLOAT_EQ (dry(), 0.9f);
}

TEST_F (PresetLibrary, ResetReloadsTheSelectedFileAfterConfirmation)
{
    addPreset ("a.qvp", 0.1f);
    openWindow();
    library->menuItemChosen (1);
    editSound (0.6f);

    // A refused reset keeps the edit and the mark.
    dialogs.confirmAnswer = false;
    library->resetPreset();
    EXPECT_FLOAT_EQ (dry(), 0.6f);
    EXPECT_EQ (library->getText(), "a*");

    dialogs.confirmAnswer = true;
    library->resetPreset();
    EXPECT_FLOAT_EQ (dry(), 0.1f);
    EXPECT_FALSE (processor->loadedPreset().modified);
    EXPECT_EQ (library->getText(), "a");
    // The first question came from the refused attempt, so the second is checked against the reset
    // title and question.
    ASSERT_EQ (dialogs.asked.size(), 2);
    EXPECT_EQ (dialogs.asked[1], juce::String (QV_PresetLibrary::resetTitle) + " | " + QV_PresetLibrary::resetQuestion);
}

TEST_F (PresetLibrary, RandomizeLeavesFixedAndLockedParametersAndNeverPicksPoly)
{
    addPreset ("a.qvp");
    openWindow();
    library->menuItemChosen (1);
    // The lock must keep randomize away from oct1, just as from the fixed parameters listed next.
    processor->parameterLocks[subkarn::oct1Index] = true;

    const std::vector<int> untouched { subkarn::hqIndex, subkarn::powerIndex, subkarn::trackingIndex,
                                       subkarn::inputGainIndex, subkarn::outputGainIndex, subkarn::mixIndex,
                                       subkarn::oct1Index };
    // A shared value of 0.375 makes any change visible by exact comparison.
    for (auto index : untouched)
        processor->parameter (index).setValue (0.375f);

    // Both generators are seeded, so the 300 rounds draw the same values on each run.
    library->windowRandom.setSeed (1234);
    processor->random.setSeed (5678);
    std::set<int> circuits;
    std::set<float> dryValues;
    for (int round = 0; round < 300; ++round)
    {
        library->randomizeParameters();
        for (auto index : untouched)
            ASSERT_EQ (processor->parameter (index).getValue(), 0.375f) << index;
        const auto circuit = processor->circuitParameter->getIntValue();
        circuits.insert (circuit);
        dryValues.insert (dry());
    }

    // The set must equal these six values exactly, so any circuit value outside 0 to 5 fails the
    // test.
    EXPECT_EQ (circuits, (std::set<int> { 0, 1, 2, 3, 4, 5 }));
    // More than 250 distinct dry values in 300 rounds show that dry is drawn anew each round.
    EXPECT_GT (dryValues.size(), 250u);
    // A randomize counts as an edit: modified and marked.
    EXPECT_TRUE (processor->loadedPreset().modified);
    EXPECT_EQ (library->getText(), "a*");
}

TEST_F (PresetLibrary, AFileThatIsNotAPresetChangesNothingAndSaysWhy)
{
    addPreset ("a.qvp", 0.1f);
    // Files b to f each fail in a different way: a wrong root tag, text that is not XML, binary
    // bytes, a named pipe, and an empty file.
    ScratchFolder::write (presets.getChildFile ("b.qvp"), "<Other_Preset Dry=\"0.9\"/>");
    ScratchFolder::write (presets.getChildFile ("c.qvp"), "not xml at all");
    presets.getChildFile ("d.qvp").replaceWithData ("\0\1\2\3", 4);
    ASSERT_EQ (::mkfifo (presets.getChildFile ("e.qvp").getFullPathName().toRawUTF8(), 0600), 0);
    presets.getChildFile ("f.qvp").create();
    openWindow();
    library->menuItemChosen (1);
    editSound (0.2f);

    // Ids 2 to 6 are b to f in listing order; each refusal warns once and keeps the edited sound
    // and its marked name.
    for (int id = 2; id <= 6; ++id)
    {
        SCOPED_TRACE (library->presetNames[id - 1]);
        dialogs.warned.clear();
        library->menuItemChosen (id);
        EXPECT_EQ (library->getText(), "a*");
        EXPECT_FLOAT_EQ (dry(), 0.2f);
        ASSERT_EQ (dialogs.warned.size(), 1);
        EXPECT_TRUE (dialogs.warned[0].startsWith ("Preset not loaded | Subkarn could not load the preset\n"
                                                   + library->presetPaths[id - 1]))
            << dialogs.warned[0];
    }
    // The loop clears warned each time, so only f's warning is left and this phrase belongs to the
    // empty file.
    EXPECT_TRUE (dialogs.warned[0].contains ("The file is empty"));
    // The bar is on the last one tried: the next arrow steps past it.
    library->nextPreset();
    // The last one tried is f, index 5 of six, so next wraps to index 0, a, and loads it.
    EXPECT_EQ (library->getText(), "a");
}

// Without an initial preset nothing is loaded at start, and the menu says
// so with its placeholder rather than naming a preset that is not playing,
// even one called "00 - INIT".
TEST_F (PresetLibrary, AFreshInstanceWithoutAnInitialPresetShowsThePlaceholder)
{
    addPreset ("00 - INIT.qvp", 0.1f); // directly in the folder: not loaded at start
    addPreset ("Factory/01 - Sub.qvp", 0.2f);
    openWindow();

    // Nothing is loaded: the selection is unlisted, the text is empty and dry keeps its default of
    // 0.5.
    EXPECT_EQ (library->currentEntry(), QV_PresetLibrary::unlistedIndex);
    EXPECT_EQ (library->getText(), "");
    EXPECT_FLOAT_EQ (dry(), 0.5f);

    // Stepping from there starts at the list's ends.
    library->nextPreset();
    // "00 - INIT" sorts before the Factory folder, so it is the first entry next reaches.
    EXPECT_EQ (library->getText(), "00 - INIT");
    EXPECT_FLOAT_EQ (dry(), 0.1f);
}

TEST_F (PresetLibrary, ANewInstanceStartsFromTheInitialPresetOfASubFolder)
{
    struct Case
    {
        const char* where;
        float expectedDry;
        const char* expectedName;
    };
    // A new processor loads only the exact name directly inside Factory. At the root, a level
    // deeper, in a dot-named folder or in lower case, it is not loaded: dry stays 0.5 and no name
    // is set.
    const Case cases[] = {
        { "Factory/00 - INIT.qvp", 0.125f, "00 - INIT" },
        { "00 - INIT.qvp", 0.5f, "" },
        { "Factory/Deeper/00 - INIT.qvp", 0.5f, "" },
        { ".Hidden/00 - INIT.qvp", 0.5f, "" },
        { "Factory/00 - init.qvp", 0.5f, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        presets.deleteRecursively();
        addPreset (c.where, 0.125f);
        // No library is involved: the processor picks its start-up preset itself.
        const auto fresh = std::make_unique<SubkarnAudioProcessor>();
        EXPECT_FLOAT_EQ (fresh->dryParameter->getValue(), c.expectedDry);
        EXPECT_EQ (fresh->loadedPreset().name, c.expectedName);
        EXPECT_FALSE (fresh->loadedPreset().modified);
    }
}

//==============================================================================
// Folders unpacked from old zip archives carry Latin-1 names ("Caf\xe9")
// that are not UTF-8. JUCE cannot hold them (its File takes the wrong
// parent), so the tree, the start-up preset and saves handle them as bytes:
// listed nowhere, logged once, written where the user chose.
namespace
{
// Joined as std::string, so the bytes of a name that is not UTF-8 reach the file system unchanged,
// without passing through juce::File.
std::string rawPath (const juce::File& folder, const char* relative)
{
    return folder.getFullPathName().toStdString() + "/" + relative;
}

// std::filesystem and ofstream take the path as bytes, so folders and files with such names can be
// created.
void writeRawPreset (const std::string& path, const char* name, float dry)
{
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << presetText (name, dry);
}
} // namespace

TEST_F (PresetLibrary, NamesThatAreNotUtf8AreLeftOutOfTheTreeAndLoggedOnce)
{
    addPreset ("Bass/b.qvp");
    // Two folders and one file get names that are not UTF-8; one of those folders holds a 00 -
    // INIT with dry 0.9 that must not be picked at start.
    writeRawPreset (rawPath (presets, "Caf\xe9/00 - INIT.qvp"), "00 - INIT", 0.9f);
    writeRawPreset (rawPath (presets, "Bass f\xfcr Anf\xe4nger/c.qvp"), "c", 0.9f);
    writeRawPreset (rawPath (presets, "Bass/x\xff.qvp"), "x", 0.9f);
    addPreset ("Factory/00 - INIT.qvp", 0.25f);

    juce::StringArray logged;
    quorvia::ScopedLogSink sink ([&logged] (const juce::String& line) { logged.add (line); });
    openWindow();

    // The start-up preset comes from the folder JUCE can name.
    EXPECT_FLOAT_EQ (dry(), 0.25f);
    // Only the UTF-8 entries are listed, and Factory's 00 - INIT is ticked as the start-up preset.
    EXPECT_EQ (describe (library->buildPopup()),
               juce::StringArray ({ "[Bass]", "  1 b", "[Factory]", "  2 00 - INIT +", "---", "-1 Open presets folder" }));
    // A second full listing must not log the same names again.
    library->rebuild (library->rootPath);
    library->buildPopup();

    // Sorted so the three lines compare in a fixed order; the odd bytes appear in them as \x
    // escapes.
    logged.sort (true);
    ASSERT_EQ (logged.size(), 3) << logged.joinIntoString ("\n");
    EXPECT_TRUE (logged[0].contains ("Bass f\\xFCr Anf\\xE4nger\": its name is not UTF-8 text")) << logged[0];
    EXPECT_TRUE (logged[1].contains ("Bass/x\\xFF.qvp\"")) << logged[1];
    EXPECT_TRUE (logged[2].contains ("Caf\\xE9\"")) << logged[2];
}

TEST_F (PresetLibrary, SavingIntoAFolderWhoseNameIsNotUtf8WritesThePresetThere)
{
    addPreset ("a.qvp", 0.1f);
    const auto folder = rawPath (presets, "Caf\xe9");
    std::filesystem::create_directories (folder);
    openWindow();
    library->menuItemChosen (1);
    processor->dryParameter->setValue (0.75f);

    // The chooser's answer holds the folder's bytes.
    dialogs.saveAnswer = juce::File (juce::String::fromUTF8 ((folder + "/Mine.qvp").c_str()));
    // If the save fails, the joined warnings are printed.
    ASSERT_TRUE (save()) << dialogs.warned.joinIntoString ("\n");

    EXPECT_TRUE (dialogs.warned.isEmpty());
    // Read as bytes: JUCE cannot name the folder.
    std::string text;
    // Read through stdio with the byte path, since juce::File cannot address the folder.
    if (auto* f = std::fopen ((folder + "/Mine.qvp").c_str(), "rb"))
    {
        char buffer[4096];
        for (size_t got; (got = std::fread (buffer, 1, sizeof (buffer), f)) > 0;)
            text.append (buffer, got);
        std::fclose (f);
    }
    EXPECT_NE (text.find ("presetName=\"Mine\""), std::string::npos) << text;
    EXPECT_NE (text.find ("Dry=\"0.75\""), std::string::npos) << text;
    // The folder holds exactly one entry, the preset, so no temporary file was left.
    EXPECT_EQ (std::distance (std::filesystem::directory_iterator (folder), {}), 1); // no temporary left
    EXPECT_EQ (library->getText(), "Mine");
    EXPECT_EQ (processor->loadedPreset().name, "Mine");
}

// The menu keeps its listing until something in the tree changes. A link's
// target can change without its folder's time moving: a synced folder that
// arrives after the menu was listed, a file that became a folder.
TEST_F (PresetLibrary, ALinkWhoseTargetAppearsOrChangesLaterIsListedAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& target)> before; // what the link leads to when listed
        std::function<void (const juce::File& target)> after;
    };
    // Puts c.qvp into the folder; in the first case the folder does not exist yet before this
    // call.
    const auto presetIn = [] (const juce::File& folder) { ScratchFolder::write (folder.getChildFile ("c.qvp"), presetText ("c", 0.3f)); };
    const Case cases[] = {
        { "a folder that appears later", [] (const juce::File&) {}, presetIn },
        { "a file replaced by a folder", [] (const juce::File& target) { ScratchFolder::write (target, "a file"); },
          [presetIn] (const juce::File& target) {
              target.deleteFile();
              presetIn (target);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a clean presets folder holding only a.
        presets.deleteRecursively();
        addPreset ("a.qvp");
        const auto target = scratch.root().getChildFile ("Cloud Drive");
        // Clears whatever the previous case left at the target.
        target.deleteRecursively();
        c.before (target);
        // The link Cloud is made after before() runs, so at listing time it leads to nothing or to
        // a plain file and is not listed.
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), presets.getChildFile ("Cloud").getFullPathName().toRawUTF8()), 0);
        // Old enough for the listing to be kept.
        ASSERT_TRUE (presets.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        // A new library per case, so no listing from the earlier case is kept.
        library.reset();
        openWindow();
        EXPECT_EQ (describe (library->buildPopup()), juce::StringArray ({ "1 a", "---", "-1 Open presets folder" }));

        c.after (target);
        // No folder in the tree changed time, yet the popup lists Cloud once its target is a
        // folder holding c.qvp.
        EXPECT_EQ (describe (library->buildPopup()),
                   juce::StringArray ({ "1 a", "[Cloud]", "  2 c", "---", "-1 Open presets folder" }));
    }
}
