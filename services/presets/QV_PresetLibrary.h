#pragma once

// The preset library behind the preset menu and the preset bar: the menu's
// listing of the presets folder as a tree, the selection and its "*" mark,
// and the bar's actions (step, save, delete, reset, randomize). It holds no
// component: the preset menu (a ComboBox) shows buildPopup() and mirrors the
// shown text; the window forwards its buttons here. Message thread only.

#include "services/documents/FileNames.h"
#include "services/presets/PresetDialogs.h"
#include "services/presets/PresetTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QV_PluginSettings;

namespace quorvia
{

class QV_PresetLibrary
{
public:
    QV_PresetLibrary (PresetTarget& target, QV_PluginSettings& settings, PresetDialogs& dialogs);

    static constexpr int openPresetsFolderId = -1;

    /** The entry index of a preset the menu does not list (saved or loaded
        outside the presets tree, or none). */
    static constexpr int unlistedIndex = -1;

    //==========================================================================
    // The menu. The presets tree is listed when it is first needed (the
    // popup, an arrow, delete), not when the window opens: the bar shows the
    // loaded preset's name without it.

    /** The menu lists this folder from now on: after the window is built,
        after a save and after a delete. */
    void rebuild (const juce::String& folder);

    /** The popup as the menu shows it: the presets tree, a separator and
        "Open presets folder" (id -1), the loaded preset's entry ticked. The
        tree is listed again only when a listed folder changed since the last
        listing; a new listing refills the lists from index 0 but never
        shortens them. */
    juce::PopupMenu buildPopup();

    /** The popup's result: an item id loads that preset (again, dropping the
        edits, when it is the loaded one), -1 shows the presets folder, 0
        (dismissed) does nothing. */
    void menuItemChosen (int result);

    //==========================================================================
    // What the bar shows: the processor's loaded preset, never a copy.

    /** The loaded preset's name, "*" after it when the sound was edited; the
        placeholder's text when no preset is loaded and the sound is
        edited. */
    juce::String textFor (const LoadedPreset& preset) const;

    /** The text the menu shows. */
    const juce::String& getText() const noexcept { return shownText; }

    /** The window's 50 ms refresh: shows the loaded preset again when it
        changed by any path (the bar, a host's preset browser or state
        restore, a save). */
    void refresh();

    /** Told whenever the shown text changes; the ComboBox shows it. */
    std::function<void (const juce::String& text)> onTextChanged;

    /** The text shown when no preset is loaded and nothing was edited
        (the ComboBox's own placeholder then shows). */
    static const char* const placeholderText;

    //==========================================================================
    // The preset bar and the window.

    /** Load the entry before or after the one the bar is on (the loaded
        preset's, or the last one it tried), wrapping around. */
    void previousPreset();
    void nextPreset();

    /** Asks for a file and writes the current preset fields to it. The
        dialogs answer later (or at once); `done` then hears whether a preset
        was written: false when cancelled or the write failed (the old file is
        then intact and the "*" stays). */
    void savePreset (std::function<void (bool saved)> done = {});

    /** Deletes the loaded preset's file after confirmation and loads the
        entry before it. `done` hears false when cancelled or the file
        stayed. */
    void deletePreset (std::function<void (bool deleted)> done = {});

    /** Reloads the loaded preset's file after confirmation, dropping the
        edits; says so (and keeps the "*") when the file is gone. `done`
        hears whether it was reloaded. */
    void resetPreset (std::function<void (bool reset)> done = {});

    /** Random values for the unlocked, randomizable parameters; marks the
        sound edited. */
    void randomizeParameters();

    /** The user changed the sound from the window. */
    void soundEdited();

    /** The entry the bar is on (the loaded preset's, or the one it last
        tried and could not load), or unlistedIndex; lists the tree if it
        must. */
    int currentEntry();

    //==========================================================================
    juce::String rootPath;
    int itemCounter = 0;
    juce::StringArray presetPaths; // full path of each listed preset, in menu order
    juce::StringArray presetNames; // file name without extension, same order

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
    void addNodes (juce::PopupMenu& popup, const std::vector<MenuNode>& nodes, int ticked) const;
    void listIfChanged();
    int indexOfPresetFile (const juce::File& file) const;
    int entryBefore (int index, int count) const noexcept;

    void load (const juce::File& file);
    void finishSave (const juce::File& file, std::function<void (bool)> done);
    juce::File saveDialogStart() const;
    static juce::String whyNameCannotBeSaved (const juce::File& file);
    void show();

    PresetTarget& target;
    QV_PluginSettings& settings;
    PresetDialogs& dialogs;
    juce::String shownText;
    int shownRevision = -1;
    // The preset the bar is on: the loaded one, or the one it last tried,
    // so that an arrow steps past a file that cannot be loaded.
    juce::File cursor;
    bool lastSaveFailed = false;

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

    // Each listed folder's sorted entries as last read, by path: a new
    // listing reads again only the folders whose time moved, so a preset
    // saved into one folder of a big tree costs that folder, not the tree.
    struct FolderListing
    {
        std::string stamp;
        std::vector<FolderEntry> entries; // in the menu's order
    };
    std::map<juce::String, FolderListing> folderListings;
    const std::vector<FolderEntry>& entriesOf (const juce::File& folder, const std::string& stamp);

    // Answers of dialogs that outlive the library (the window closed while
    // one was open) find this token gone and do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (QV_PresetLibrary)
};

} // namespace quorvia
