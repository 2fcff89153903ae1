#pragma once

// The preset library behind the preset menu and the preset bar: the menu's
// listing of the presets folder as a tree, the selection and its "*" mark,
// and the bar's actions (step, save, delete, reset, randomize). It holds no
// component: the preset menu (a ComboBox) shows buildPopup() and mirrors the
// shown text; the window forwards its buttons here. Message thread only.

#include "services/presets/PresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QV_PluginSettings;

namespace quorvia
{
class PresetTarget;

class QV_PresetLibrary
{
public:
    QV_PresetLibrary (PresetTarget& target, QV_PluginSettings& settings, PresetDialogs& dialogs);

    static constexpr int openPresetsFolderId = -1;

    /** The selection while the loaded preset is a file the menu does not
        list (saved outside the presets tree): shown by its name, never
        loaded from the menu. */
    static constexpr int unlistedIndex = -1;

    //==========================================================================
    // The menu.

    /** Empties the lists and fills them again from the folder, which the menu
        lists from now on. After the window is built, after a save and after
        a delete. */
    void rebuild (const juce::String& folder);

    /** The popup as the menu shows it: the presets tree, a separator and
        "Open presets folder" (id -1). The tree is listed again only when a
        listed folder changed since the last listing; a new listing refills
        the lists from index 0 but never shortens them. */
    juce::PopupMenu buildPopup();


    /** The popup's result: an item id selects that entry, -1 shows the
        presets folder, 0 (dismissed) does nothing. */
    void menuItemChosen (int result);

    /** Marks the shown preset as edited ("*" after its name) or not. */
    void setModified (bool flag);

    /** Selects an entry: its index, then its name as the shown text (empty
        beyond the list). */
    void selectEntry (int index);

    /** The text the menu shows. */
    const juce::String& getText() const noexcept { return shownText; }

    /** Changes the shown text. A text that differs from the shown one is the
        menu's change notification: the ComboBox delivers it later
        (sendNotificationAsync) and the window answers with
        loadSelectedPreset. Without onTextChanged the library answers at
        once itself, which is what tests and headless use see. */
    void setText (const juce::String& text);
    std::function<void (const juce::String& text)> onTextChanged;

    //==========================================================================
    // The preset bar and the window.

    void previousPreset();
    void nextPreset();

    /** Asks for a file and writes the current preset fields to it. The
        dialogs answer later (or at once); `done` then hears whether a preset
        was written: false when cancelled or the write failed (the old file is
        then intact, the mark stays and nothing is selected). */
    void savePreset (std::function<void (bool saved)> done = {});

    /** Deletes the selected preset file after confirmation and selects the
        entry before it. `done` hears false when cancelled or the file
        stayed. */
    void deletePreset (std::function<void (bool deleted)> done = {});

    /** Reloads the selected preset's file after confirmation, dropping the
        edits. `done` hears whether it was reloaded. */
    void resetPreset (std::function<void (bool reset)> done = {});

    /** Random values for the unlocked, randomizable parameters; marks the
        preset edited. */
    void randomizeParameters();

    /** The window's answer to the menu's change notification: loads the
        selected entry unless it is the one loaded last. */
    void loadSelectedPreset();

    /** Shows the processor's preset (after the window is built and after a
        host restore) without loading anything: its entry, or its name alone
        when the menu does not list it, or the placeholder when no preset
        was loaded. */
    void syncFromProcessor();

    /** Shows the preset file the host loaded (PresetTarget's
        presetLoadedElsewhere) as the bar shows a preset it loaded itself:
        its entry selected, no "*"; by its name when the menu does not list
        it. Loads nothing. */
    void showPresetLoadedElsewhere();

    //==========================================================================
    int currentIndex = 1; // the window sets 0 once it is built
    juce::String rootPath;
    int itemCounter = 0;
    juce::StringArray presetPaths; // full path of each listed preset, in menu order
    juce::StringArray presetNames; // file name without extension, same order
    bool modified = false;

    juce::String windowPresetName; // the window's copy of the preset name
    juce::Random windowRandom; // the window's generator for randomize

    static const char* const resetTitle;
    static const char* const resetQuestion;

private:
    // The listed tree, kept between popups: a folder (entry -1) with its
    // children, or a preset (its index in the lists).
    struct MenuNode
    {
        juce::String text;
        int entry = -1;
        std::vector<MenuNode> children;
    };

    // Lists the folder at rootPath, depth first: sub-folders as sub-menus,
    // ".qvp" files as items with ids counting from 1. A folder reached a
    // second time (through a link) is left out.
    void scanTree();
    bool treeChanged() const;
    void listFolder (std::vector<MenuNode>& nodes, const juce::File& folder);
    void addFolder (std::vector<MenuNode>& nodes, const juce::File& folder, std::set<std::string>& visited);
    void addNodes (juce::PopupMenu& popup, const std::vector<MenuNode>& nodes) const;
    void loadEntry (int index);
    int indexOfPresetFile (const juce::File& file) const;
    int entryBefore (int index, int count) const noexcept;

    void finishSave (const juce::File& file, std::function<void (bool)> done);
    void showUnlistedPreset (const juce::File& file);
    juce::File fileOfEntry (int index) const;
    juce::String shownName() const;

    PresetTarget& target;
    QV_PluginSettings& settings;
    PresetDialogs& dialogs;
    juce::String shownText;
    juce::File unlistedFile; // the unlisted preset's file, when it has one

    std::vector<MenuNode> tree;
    juce::String scannedRoot;
    // Every listed folder and when it last changed, and every link in the
    // tree and what it led to.
    struct Stamp
    {
        juce::String path;
        std::string stamp;
        bool isLink = false;
    };
    std::vector<Stamp> stamps;

    // Answers of dialogs that outlive the library (the window closed while
    // one was open) find this token gone and do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (QV_PresetLibrary)
};

} // namespace quorvia
