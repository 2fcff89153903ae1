#pragma once

// A scratch folder under the system's temporary folder for one test, and a
// guard that points every store built without an explicit root at it, so
// that nothing under test can reach the real home folder or /opt.

#include "services/settings/QV_PluginSettings.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <sys/resource.h>

#include <ostream>

namespace juce
{
// Readable failure messages for lists of names.
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "{ \"" << strings.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace subkarn::testing
{
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("subkarn-services-test-" + juce::Uuid().toString(), {}, false))
    {
        folder.createDirectory();
        QV_PluginSettings::setSharedFolderOverride (folder);
    }

    ~ScratchFolder()
    {
        QV_PluginSettings::setSharedFolderOverride ({});
        folder.deleteRecursively (false);
    }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& root() const { return folder; }
    juce::File settingsFolder() const { return folder.getChildFile ("Quorvia/Settings"); }
    juce::File settingsDocument() const { return settingsFolder().getChildFile ("Subkarn.qvs"); }
    juce::File presetsFolder() const { return folder.getChildFile ("Quorvia/Presets/Subkarn"); }

    // Writes text (and creates its folders).
    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

private:
    juce::File folder;
};

// Runs fn while no file may grow past a few bytes, so that writing a document
// fails part-way the way a full disk makes it fail (this works for every
// user, root included, where a read-only folder would not).
template <typename Fn>
auto withTinyFileSizeLimit (Fn&& fn)
{
    struct rlimit saved = {};
    ::getrlimit (RLIMIT_FSIZE, &saved);
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 16;
    ::setrlimit (RLIMIT_FSIZE, &tiny);
    auto result = fn();
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);
    return result;
}
} // namespace subkarn::testing
