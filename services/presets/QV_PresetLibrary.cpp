#include "services/presets/QV_PresetLibrary.h"

#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/PresetTarget.h"
#include "services/settings/QV_PluginSettings.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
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
    scanTree();
}

juce::PopupMenu QV_PresetLibrary::buildPopup()
{
    // A big presets tree takes long to list; it is listed again only when
    // one of its folders changed since (or another folder is in force).
    if (scannedRoot != rootPath || treeChanged())
        scanTree();

    juce::PopupMenu popup;
    addNodes (popup, tree);
    popup.addSeparator();
    popup.addItem (openPresetsFolderId, "Open presets folder");
    return popup;
}

void QV_PresetLibrary::scanTree()
{
    tree.clear();
    stamps.clear();
    scannedRoot = rootPath;
    listFolder (tree, fileFromStoredPath (rootPath));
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
    stamps.push_back ({ folder.getFullPathName(), folderStamp (folder), false });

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

    for (const auto& [key, child] : sorted)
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

void QV_PresetLibrary::addNodes (juce::PopupMenu& popup, const std::vector<MenuNode>& nodes) const
{
    for (const auto& node : nodes)
    {
        if (node.entry >= 0)
        {
            popup.addItem (node.entry + 1, node.text, true, node.entry == currentIndex);
            continue;
        }
        juce::PopupMenu subMenu;
        addNodes (subMenu, node.children);
        popup.addSubMenu (node.text, std::move (subMenu), true);
    }
}

void QV_PresetLibrary::menuItemChosen (int result)
{
    if (result > 0)
        selectEntry (result - 1);
    else if (result == openPresetsFolderId)
        dialogs.revealFolder (fileFromStoredPath (rootPath));
}

void QV_PresetLibrary::setModified (bool flag)
{
    modified = flag;
    setText (shownName() + (flag ? "*" : ""));
}

void QV_PresetLibrary::selectEntry (int index)
{
    currentIndex = index;
    setText (presetNames[index]);
}

void QV_PresetLibrary::setText (const juce::String& text)
{
    if (text == shownText)
        return;
    shownText = text;
    if (onTextChanged)
        onTextChanged (text);
    else
        loadSelectedPreset();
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
    const auto next = entryBefore (currentIndex, presetPaths.size());
    if (next >= 0)
        selectEntry (next);
}

void QV_PresetLibrary::nextPreset()
{
    const auto n = presetPaths.size();
    const auto c = currentIndex;
    const auto next = c + 1 >= n ? 0 : (c < -1 ? n - 1 : c + 1);
    if (next >= 0)
        selectEntry (next);
}

void QV_PresetLibrary::savePreset (std::function<void (bool)> done)
{
    std::weak_ptr<bool> token = alive;
    dialogs.chooseSaveFile ("Save Preset", fileFromStoredPath (settings.userPresetsPath), "*.qvp",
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

void QV_PresetLibrary::finishSave (const juce::File& file, std::function<void (bool)> done)
{
    const auto previousName = target.presetName;
    // Read from the path's bytes: a folder whose name is not UTF-8 would
    // give JUCE's getFileName the wrong part.
    target.presetName = readableFileNameWithoutExtension (file);
    const auto path = pathBytes (file);
    if (isUtf8 (path))
        settings.userPresetsPath = file.getFullPathName();

    juce::String whyNot;
    if (! writePresetFile (target, file, &whyNot))
    {
        // Nothing was saved: the edits are still unsaved, and selecting an
        // entry now would load another preset over them.
        target.presetName = previousName;
        dialogs.warn ("Preset not saved",
                      "Subkarn could not write the preset to\n" + juce::String::fromUTF8 (printableBytes (path).c_str())
                          + "\n\n" + whyNot.substring (0, 1).toUpperCase() + whyNot.substring (1)
                          + ". Your sound is unchanged: save it somewhere else.");
        if (done)
            done (false);
        return;
    }

    settings.presetModified = false;
    rebuild (settings.presetsPath);

    // By the file itself, not its name: "Bass" saved into User must not
    // select (and load over the user's sound) a "Bass" in another folder.
    const auto found = indexOfPresetFile (file);
    if (found >= 0)
        selectEntry (found);
    else
        showUnlistedPreset (file);
    if (done)
        done (true);
}

void QV_PresetLibrary::showUnlistedPreset (const juce::File& file)
{
    // A preset saved outside the presets tree, or restored by a host from a
    // file the tree no longer holds, has no entry. Selecting one instead
    // would name (and later reset to) a preset that is not loaded: the
    // instance keeps its sound and the menu shows its own name, or the
    // placeholder when it has none.
    unlistedFile = file;
    currentIndex = unlistedIndex;
    target.currentPresetIndex = static_cast<float> (unlistedIndex);
    windowPresetName = target.presetName;
    setText (shownName());
}

juce::String QV_PresetLibrary::shownName() const
{
    return currentIndex == unlistedIndex ? target.presetName : presetNames[currentIndex];
}

void QV_PresetLibrary::deletePreset (std::function<void (bool)> done)
{
    if (! juce::isPositiveAndBelow (currentIndex, presetPaths.size()))
    {
        if (done)
            done (false);
        return;
    }

    // The file and the position are those the user is asked about, whatever
    // happens before the answer comes.
    const auto file = fileFromStoredPath (presetPaths[currentIndex]);
    const auto deletedIndex = currentIndex;
    std::weak_ptr<bool> token = alive;

    dialogs.confirm ("Delete preset", "Do you want to permanently delete " + file.getFileNameWithoutExtension() + "?",
                     [this, token, file, deletedIndex, done = std::move (done)] (bool confirmed) {
                         if (token.lock() == nullptr)
                             return;

                         const bool deleted = confirmed && file != juce::File() && file.deleteFile();
                         if (deleted)
                         {
                             rebuild (settings.presetsPath);
                             const auto before = entryBefore (deletedIndex, presetPaths.size());
                             if (before >= 0)
                                 selectEntry (before);
                         }
                         if (done)
                             done (deleted);
                     });
}

int QV_PresetLibrary::indexOfPresetFile (const juce::File& file) const
{
    for (int i = 0; i < presetPaths.size(); ++i)
        if (juce::File (presetPaths[i]) == file)
            return i;

    // Reached through another path (a linked folder): the same file on disk.
    const auto identity = fileIdentity (file);
    if (identity.empty())
        return -1;

    for (int i = 0; i < presetPaths.size(); ++i)
        if (fileIdentity (juce::File (presetPaths[i])) == identity)
            return i;

    return -1;
}

void QV_PresetLibrary::resetPreset (std::function<void (bool)> done)
{
    const auto index = currentIndex;
    if (fileOfEntry (index) == juce::File())
    {
        // Nothing to go back to (a restored preset whose file is not in the
        // tree): asking would promise a reset that cannot happen.
        if (done)
            done (false);
        return;
    }

    std::weak_ptr<bool> token = alive;
    dialogs.confirm (resetTitle, resetQuestion, [this, token, index, done = std::move (done)] (bool confirmed) {
        if (token.lock() == nullptr)
            return;

        if (confirmed)
        {
            loadEntry (index);
            settings.presetModified = false;
            setModified (false);
        }
        if (done)
            done (confirmed);
    });
}

void QV_PresetLibrary::randomizeParameters()
{
    target.randomizeParameters (windowRandom);
    settings.presetModified = true;
    setModified (true);
}

void QV_PresetLibrary::loadSelectedPreset()
{
    if (target.currentPresetIndex == static_cast<float> (currentIndex))
        return;

    loadEntry (currentIndex);
    windowPresetName = target.presetName;
    target.currentPresetIndex = static_cast<float> (currentIndex);
}

juce::File QV_PresetLibrary::fileOfEntry (int index) const
{
    if (index == unlistedIndex)
        return unlistedFile;
    return juce::isPositiveAndBelow (index, presetPaths.size()) ? fileFromStoredPath (presetPaths[index]) : juce::File();
}

void QV_PresetLibrary::loadEntry (int index)
{
    // A file that is gone, not a preset, or not ours changes nothing; the
    // menu keeps showing its name.
    const auto file = fileOfEntry (index);
    if (file != juce::File())
        loadPresetInto (target, file);
}

void QV_PresetLibrary::showPresetLoadedElsewhere()
{
    // The host may have found a preset saved since the menu was listed.
    rebuild (rootPath);
    modified = false;
    settings.presetModified = false;

    const auto found = indexOfPresetFile (target.presetLoadedElsewhere);
    if (found < 0)
    {
        showUnlistedPreset (target.presetLoadedElsewhere);
        return;
    }
    // The entry counts as loaded, so selecting it loads nothing again.
    currentIndex = found;
    target.currentPresetIndex = static_cast<float> (found);
    windowPresetName = target.presetName;
    setText (presetNames[found]);
}

void QV_PresetLibrary::syncFromProcessor()
{
    const bool initialRule = target.currentPresetIndex == 0.0f && target.presetName.isEmpty();
    const auto wanted = initialRule ? juce::String (initialPresetName) : target.presetName;
    windowPresetName = wanted;

    const auto found = presetNames.indexOf (wanted, false);
    if (found >= 0)
    {
        target.currentPresetIndex = static_cast<float> (found);
        selectEntry (found);
    }
    else
    {
        // The menu names only what is loaded: another entry's name here
        // would be a preset whose values are not the ones playing. Without
        // an initial preset nothing was loaded, which the placeholder says.
        showUnlistedPreset ({});
    }
    if (! initialRule)
        setModified (settings.presetModified);
}

} // namespace quorvia
