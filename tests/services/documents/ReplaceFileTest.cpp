// How a document file is replaced when the user has arranged it in a way of
// their own: a symbolic link to a file kept elsewhere (dotfiles, a synced
// folder), a file only they may read.

#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/documents/DocumentFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
mode_t modeOf (const juce::File& f)
{
    struct stat info = {};
    ::stat (f.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}

bool isLink (const juce::File& f)
{
    struct stat info = {};
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

bool replaceWith (const juce::File& f, const std::string& text)
{
    return quorvia::replaceFileAtomically (f, text.data(), text.size());
}
} // namespace

TEST (ReplaceFile, ALinkIsWrittenThroughToItsTargetWhichKeepsItsMode)
{
    subkarn::testing::ScratchFolder scratch;
    const auto elsewhere = scratch.root().getChildFile ("dotfiles/Subkarn.qvs");
    subkarn::testing::ScratchFolder::write (elsewhere, "old");
    ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0600);

    const auto document = scratch.settingsDocument();
    document.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), document.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (replaceWith (document, "new"));
    EXPECT_TRUE (isLink (document));
    EXPECT_EQ (elsewhere.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (elsewhere), 0600u);
    EXPECT_EQ (elsewhere.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left
}

TEST (ReplaceFile, APlainFileKeepsItsModeAndALinkToNothingCreatesItsTarget)
{
    subkarn::testing::ScratchFolder scratch;
    const auto plain = scratch.root().getChildFile ("plain.qvp");
    subkarn::testing::ScratchFolder::write (plain, "old");
    ::chmod (plain.getFullPathName().toRawUTF8(), 0640);
    ASSERT_TRUE (replaceWith (plain, "new"));
    EXPECT_EQ (plain.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (plain), 0640u);

    const auto missing = scratch.root().getChildFile ("kept/Mine.qvp");
    missing.getParentDirectory().createDirectory();
    const auto link = scratch.root().getChildFile ("Mine.qvp");
    ASSERT_EQ (::symlink (missing.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (replaceWith (link, "made"));
    EXPECT_TRUE (isLink (link));
    EXPECT_EQ (missing.loadFileAsString(), "made");
}
