#include "services/presets/QV_PresetLibrary.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetTarget.h"
#include "services/settings/QV_PluginSettings.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvia
{
namespace
{
// Which real file or folder this is, links followed: the same device and
// file number means the same one, however it was reached. Empty when it
// cannot be told.
std::string fileIdentity (const juce::File& file)
{
#if ! JUCE_WINDOWS
    struct stat info = {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return std::to_string (info.st_dev) + ":" + std::to_string (info.st_ino);
#endif
    juce::ignoreUnused (file);
    return {};
}

std::string folderIdentity (const juce::File& folder)
{
    const auto identity = fileIdentity (folder);
    return identity.empty() ? folder.getFullPathName().toStdString() : identity;
}

// When a folder's list of entries last changed: adding, removing or
// renaming an entry changes its modification time. Empty when it cannot be
// told, which counts as changed. A time within the last two seconds is not
// trusted either: the file system's clock is coarse, so a change right
// after the listing could leave the same time behind.
std::string folderStamp (const juce::File& folder)
{
#if ! JUCE_WINDOWS
    struct stat info = {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) == 0
        && info.st_mtim.tv_sec + 2 < static_cast<decltype (info.st_mtim.tv_sec)> (std::time (nullptr)))
        return std::to_string (info.st_dev) + ":" + std::to_string (info.st_ino) + ":"
               + std::to_string (info.st_mtim.tv_sec) + "." + std::to_string (info.st_mtim.tv_nsec);
#endif
    juce::ignoreUnused (folder);
    return {};
}

// The path as the user can read it, whatever bytes it holds.
juce::String shownPath (const juce::File& file)
{
    return juce::String::fromUTF8 (printableBytes (pathBytes (file)).c_str());
}

juce::String sentence (const juce::String& words)
{
    return words.substring (0, 1).toUpperCase() + words.substring (1) + ".";
}

// What the user reads when a preset could not be loaded: which file, why,
// and that nothing changed.
juce::String notLoadedMessage (const juce::File& file, const juce::String& whyNot)
{
    return "Subkarn could not load the preset\n" + shownPath (file) + "\n\n" + sentence (whyNot) + " Your sound is unchanged.";
}

// What a link in the tree leads to now: a folder, a file, or nothing, and
// which one. A folder's own stamp does not change when the target of a
// link inside it appears or is replaced (a synced folder arriving later, a
// file that became a folder), so each link has a stamp of its own.
std::string linkStamp (const juce::File& link)
{
#if ! JUCE_WINDOWS
    struct stat info = {};
    if (::stat (link.getFullPathName().toRawUTF8(), &info) != 0)
        return "none";
    return std::string (S_ISDIR (info.st_mode) ? "folder:" : "file:") + std::to_string (info.st_dev) + ":"
           + std::to_string (info.st_ino);
#else
    return link.isDirectory() ? "folder" : (link.exists() ? "file" : "none");
#endif
}
} // namespace

const char* const QV_PresetLibrary::resetTitle = "Reset preset";
const char* const QV_PresetLibrary::resetQuestion = "Do you want to reload the preset and discard your changes?";

QV_PresetLibrary::QV_PresetLibrary (PresetTarget& targetToUse, QV_PluginSettings& settingsToUse,
                                    PresetDialogs& dialogsToUse)
    : target (targetToUse), settings (settingsToUse), dialogs (dialogsToUse)
{
}

//==============================================================================
void QV_PresetLibrary::rebuild (const juce::String& folder)
{
    presetNames.clear();
    presetPaths.clear();
    rootPath = folder;
    // Listed when next needed: opening the window never waits for a big
    // presets tree.
    tree.clear();
    stamps.clear();
    scannedRoot = {};
}

void QV_PresetLibrary::listIfChanged()
{
    // A big presets tree takes long to list; it is listed again only when
    // one of its folders changed since (or another folder is in force).
    if (scannedRoot != rootPath || treeChanged())
        scanTree();
}

juce::PopupMenu QV_PresetLibrary::buildPopup()
{
    listIfChanged();
    juce::PopupMenu popup;
    addNodes (popup, tree, indexOfPresetFile (target.loadedPreset().file));
    popup.addSeparator();
    popup.addItem (openPresetsFolderId, "Open presets folder");
    return popup;
}

void QV_PresetLibrary::scanTree()
{
    // Another tree shares nothing with the one listed before.
    if (scannedRoot != rootPath)
        folderListings.clear();
    tree.clear();
    stamps.clear();
    scannedRoot = rootPath;
    listFolder (tree, fileFromStoredPath (rootPath));

    // Folders that left the tree are forgotten.
    std::set<juce::String> listed;
    for (const auto& stamp : stamps)
        if (! stamp.isLink)
            listed.insert (stamp.path);
    for (auto it = folderListings.begin(); it != folderListings.end();)
        it = listed.count (it->first) != 0 ? std::next (it) : folderListings.erase (it);
}

const std::vector<FolderEntry>& QV_PresetLibrary::entriesOf (const juce::File& folder, const std::string& stamp)
{
    auto& listing = folderListings[folder.getFullPathName()];
    if (! stamp.empty() && stamp == listing.stamp)
    {
        // The folder's own entries are as they were; what a link in it leads
        // to may not be (a synced folder that arrived, a file that became a
        // folder), and costs one look per link.
        for (auto& entry : listing.entries)
            if (entry.isLink)
                entry.isFolder = entry.file.isDirectory();
        return listing.entries;
    }

    // A name that is not UTF-8 is left out (and logged) by the listing:
    // JUCE cannot hold it. Siblings share their folder's path, so sorting
    // them by "/" + name gives PresetPathOrder's order of their full paths
    // without comparing the shared part again and again, which halves the
    // time a big tree takes to list.
    struct Sorted
    {
        juce::String key;
        FolderEntry entry;
    };
    std::vector<Sorted> sorted;
    for (auto& entry : visibleFolderEntries (folder))
        sorted.push_back ({ "/" + entry.file.getFileName(), std::move (entry) });
    std::sort (sorted.begin(), sorted.end(), [] (const Sorted& a, const Sorted& b) { return a.key.compareNatural (b.key, false) < 0; });

    listing.stamp = stamp;
    listing.entries.clear();
    for (auto& item : sorted)
        listing.entries.push_back (std::move (item.entry));
    return listing.entries;
}

bool QV_PresetLibrary::treeChanged() const
{
    for (const auto& stamp : stamps)
    {
        if (stamp.stamp.empty())
            return true;
        const juce::File file (stamp.path);
        if ((stamp.isLink ? linkStamp (file) : folderStamp (file)) != stamp.stamp)
            return true;
    }
    return false;
}

void QV_PresetLibrary::listFolder (std::vector<MenuNode>& nodes, const juce::File& folder)
{
    itemCounter = 0;
    if (folder == juce::File() || ! folder.isDirectory())
    {
        stamps.push_back ({ folder.getFullPathName(), {}, false });
        return;
    }
    std::set<std::string> visited { folderIdentity (folder) };
    addFolder (nodes, folder, visited);
}

void QV_PresetLibrary::addFolder (std::vector<MenuNode>& nodes, const juce::File& folder, std::set<std::string>& visited)
{
    const auto stamp = folderStamp (folder);
    stamps.push_back ({ folder.getFullPathName(), stamp, false });

    for (const auto& child : entriesOf (folder, stamp))
    {
        if (child.isLink)
            stamps.push_back ({ child.file.getFullPathName(), linkStamp (child.file), true });

        if (child.isFolder)
        {
            // A link to a folder listed already (its own parent, say) would
            // make the walk endless; each real folder appears once.
            if (! visited.insert (folderIdentity (child.file)).second)
                continue;
            MenuNode sub { child.file.getFileName(), -1, {} };
            addFolder (sub.children, child.file, visited);
            nodes.push_back (std::move (sub));
        }
        else if (isPresetFileName (child.file))
        {
            const auto name = child.file.getFileNameWithoutExtension();
            nodes.push_back ({ name, itemCounter, {} });
            presetNames.set (itemCounter, name);
            presetPaths.set (itemCounter, child.file.getFullPathName());
            ++itemCounter;
        }
    }
}

void QV_PresetLibrary::addNodes (juce::PopupMenu& popup, const std::vector<MenuNode>& nodes, int ticked) const
{
    for (const auto& node : nodes)
    {
        if (node.entry >= 0)
        {
            popup.addItem (node.entry + 1, node.text, true, node.entry == ticked);
            continue;
        }
        juce::PopupMenu subMenu;
        addNodes (subMenu, node.children, ticked);
        popup.addSubMenu (node.text, std::move (subMenu), true);
    }
}

void QV_PresetLibrary::menuItemChosen (int result)
{
    if (result > 0 && result <= presetPaths.size())
        load (fileFromStoredPath (presetPaths[result - 1]));
    else if (result == openPresetsFolderId)
        dialogs.revealFolder (fileFromStoredPath (rootPath));
}

//==============================================================================
const char* const QV_PresetLibrary::placeholderText = "Default";

juce::String QV_PresetLibrary::textFor (const LoadedPreset& preset) const
{
    if (! preset.modified)
        return preset.name;
    return (preset.name.isEmpty() ? juce::String (placeholderText) : preset.name) + "*";
}

void QV_PresetLibrary::refresh()
{
    if (target.loadedPresetRevision() == shownRevision)
        return;
    shownRevision = target.loadedPresetRevision();
    cursor = target.loadedPreset().file;
    show();
}

void QV_PresetLibrary::show()
{
    const auto text = textFor (target.loadedPreset());
    if (text == shownText)
        return;
    shownText = text;
    if (onTextChanged)
        onTextChanged (text);
}

void QV_PresetLibrary::load (const juce::File& file)
{
    // The bar is on this file now, loaded or not, so the next arrow steps
    // past one that cannot be read.
    cursor = file;
    const auto whyNot = target.loadPreset (file);
    if (whyNot.isNotEmpty())
        dialogs.warn ("Preset not loaded", notLoadedMessage (file, whyNot));
    refresh();
}

void QV_PresetLibrary::soundEdited()
{
    target.soundEdited();
    refresh();
}

int QV_PresetLibrary::currentEntry()
{
    listIfChanged();
    return indexOfPresetFile (cursor);
}

//==============================================================================
int QV_PresetLibrary::entryBefore (int index, int count) const noexcept
{
    if (index > count)
        return 0;
    return (index <= 0 ? count : index) - 1;
}

void QV_PresetLibrary::previousPreset()
{
    const auto c = currentEntry();
    const auto n = presetPaths.size();
    const auto before = entryBefore (c, n);
    if (juce::isPositiveAndBelow (before, n))
        load (fileFromStoredPath (presetPaths[before]));
}

void QV_PresetLibrary::nextPreset()
{
    const auto c = currentEntry();
    const auto n = presetPaths.size();
    const auto next = c + 1 >= n ? 0 : (c < -1 ? n - 1 : c + 1);
    if (juce::isPositiveAndBelow (next, n))
        load (fileFromStoredPath (presetPaths[next]));
}

void QV_PresetLibrary::savePreset (std::function<void (bool)> done)
{
    std::weak_ptr<bool> token = alive;
    dialogs.chooseSaveFile ("Save Preset", saveDialogStart(), "*.qvp",
                            [this, token, done = std::move (done)] (std::optional<juce::File> chosen) {
                                if (token.lock() == nullptr)
                                    return;
                                if (! chosen.has_value() || *chosen == juce::File())
                                {
                                    if (done)
                                        done (false);
                                    return;
                                }
                                finishSave (*chosen, done);
                            });
}

juce::File QV_PresetLibrary::saveDialogStart() const
{
    // Where the loaded preset lives, under its name, so that saving it
    // again is one click; after a save that failed, the last place a save
    // worked instead.
    const auto& loaded = target.loadedPreset().file;
    if (! lastSaveFailed && loaded != juce::File() && isUtf8 (pathBytes (loaded)) && loaded.getParentDirectory().isDirectory())
        return loaded;

    auto start = fileFromStoredPath (settings.userPresetsPath);
    if (start == juce::File() || start.exists())
        return start;
    if (start.hasFileExtension ("qvp"))
    {
        // The last saved preset, deleted since: its folder under its name.
        if (start.getParentDirectory().isDirectory())
            return start;
        start = start.getParentDirectory();
    }
    // A fresh install has no presets folder until the first save; a file
    // chooser given a folder that does not exist opens somewhere unrelated,
    // so the folder is made now (it is where the save goes anyway).
    start.createDirectory();
    return start;
}

juce::String QV_PresetLibrary::whyNameCannotBeSaved (const juce::File& file)
{
    // A name the file system cannot hold fails deep in the write, with a
    // message about the temporary file; say it plainly first.
    const auto bytes = pathBytes (file);
    const auto name = bytes.substr (bytes.find_last_of ('/') + 1);
    long limit = 255;
#if ! JUCE_WINDOWS
    if (const auto folderLimit = ::pathconf (bytes.substr (0, bytes.find_last_of ('/') + 1).c_str(), _PC_NAME_MAX); folderLimit > 0)
        limit = folderLimit;
#endif
    if (static_cast<long> (name.size()) > limit)
        return "the name is " + juce::String (static_cast<int> (name.size())) + " bytes long, and the file system allows "
               + juce::String (static_cast<int> (limit)) + ": choose a shorter one";

#if ! JUCE_WINDOWS
    // A "/" typed into the name is read as a folder; one that does not
    // exist is named, with the reason it was looked for.
    const auto folder = bytes.substr (0, bytes.find_last_of ('/'));
    struct stat info = {};
    if (! folder.empty() && (::stat (folder.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode)))
        return "the folder " + juce::String::fromUTF8 (printableBytes (folder).c_str())
               + " does not exist (a \"/\" in a preset's name starts a folder: use another character)";
#endif
    return {};
}

void QV_PresetLibrary::finishSave (const juce::File& file, std::function<void (bool)> done)
{
    auto whyNot = whyNameCannotBeSaved (file);
    const bool saved = whyNot.isEmpty() && writePresetFile (target, file, &whyNot);
    lastSaveFailed = ! saved;
    if (! saved)
    {
        // Nothing was saved: the edits are still unsaved, and the bar keeps
        // naming the preset that sounds.
        dialogs.warn ("Preset not saved", "Subkarn could not write the preset to\n" + shownPath (file) + "\n\n"
                                              + sentence (whyNot) + " Your sound is unchanged: save it somewhere else.");
        if (done)
            done (false);
        return;
    }

    // The next save dialog opens where this one worked (a folder whose name
    // is not UTF-8 cannot be kept in the settings).
    if (isUtf8 (pathBytes (file)))
        settings.userPresetsPath = file.getFullPathName();
    target.presetSaved (file);
    rebuild (settings.presetsPath);
    refresh();
    if (done)
        done (true);
}

void QV_PresetLibrary::deletePreset (std::function<void (bool)> done)
{
    // The preset the bar names, when the menu lists it.
    listIfChanged();
    const auto deletedIndex = indexOfPresetFile (target.loadedPreset().file);
    if (deletedIndex < 0)
    {
        if (done)
            done (false);
        return;
    }

    // The file and the position are those the user is asked about, whatever
    // happens before the answer comes.
    const auto file = fileFromStoredPath (presetPaths[deletedIndex]);
    std::weak_ptr<bool> token = alive;

    dialogs.confirm ("Delete preset", "Do you want to permanently delete " + file.getFileNameWithoutExtension() + "?",
                     [this, token, file, deletedIndex, done = std::move (done)] (bool confirmed) {
                         if (token.lock() == nullptr)
                             return;

                         const bool deleted = confirmed && file != juce::File() && file.deleteFile();
                         if (deleted)
                         {
                             rebuild (settings.presetsPath);
                             listIfChanged();
                             const auto before = entryBefore (deletedIndex, presetPaths.size());
                             if (juce::isPositiveAndBelow (before, presetPaths.size()))
                                 load (fileFromStoredPath (presetPaths[before]));
                         }
                         if (done)
                             done (deleted);
                     });
}

int QV_PresetLibrary::indexOfPresetFile (const juce::File& file) const
{
    if (file == juce::File())
        return unlistedIndex;

    for (int i = 0; i < presetPaths.size(); ++i)
        if (juce::File (presetPaths[i]) == file)
            return i;

    // Reached through another path (a linked folder): the same file on disk.
    // Only entries of the same name can be it, so a big tree costs no file
    // system call per entry.
    const auto identity = fileIdentity (file);
    if (identity.empty())
        return unlistedIndex;

    const auto name = file.getFileNameWithoutExtension();
    for (int i = 0; i < presetPaths.size(); ++i)
        if (presetNames[i] == name && fileIdentity (juce::File (presetPaths[i])) == identity)
            return i;

    return unlistedIndex;
}

void QV_PresetLibrary::resetPreset (std::function<void (bool)> done)
{
    const auto file = target.loadedPreset().file;
    if (file == juce::File())
    {
        // Nothing to go back to (no preset file was loaded): asking would
        // promise a reset that cannot happen.
        if (done)
            done (false);
        return;
    }
    if (! file.existsAsFile())
    {
        dialogs.warn ("Preset not reset", "The preset file is gone:\n" + shownPath (file) + "\n\nYour sound is unchanged. Save it to keep it.");
        if (done)
            done (false);
        return;
    }

    std::weak_ptr<bool> token = alive;
    dialogs.confirm (resetTitle, resetQuestion, [this, token, file, done = std::move (done)] (bool confirmed) {
        if (token.lock() == nullptr)
            return;

        bool reset = false;
        if (confirmed)
        {
            // The preset loaded meanwhile (a host's browser) is not the one
            // the user was asked about: nothing is reset then.
            if (target.loadedPreset().file == file)
            {
                const auto whyNot = target.reloadPreset();
                reset = whyNot.isEmpty();
                if (! reset)
                    dialogs.warn ("Preset not reset", notLoadedMessage (file, whyNot));
            }
            refresh();
        }
        if (done)
            done (reset);
    });
}

void QV_PresetLibrary::randomizeParameters()
{
    target.randomizeParameters (windowRandom);
    soundEdited();
}

} // namespace quorvia
