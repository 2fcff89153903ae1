// How a document file is replaced when the user has arranged it in a way of
// their own: a symbolic link to a file kept elsewhere (dotfiles, a synced
// folder), a file only they may read.

#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/documents/DocumentFiles.h"
#include "tests/support/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives the permission bits with setuid, setgid and sticky, without the file type. stat follows
// links, so for a link this is its target's mode, and 0 when stat fails.
mode_t modeOf (const juce::File& f)
{
    struct stat info = {};
    ::stat (f.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}

// lstat looks at the path itself, not where it points, so this is false for a missing path.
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
    // The target sits in its own folder. Replacing the link with a plain file in the document's
    // folder would leave this file unchanged and fail the checks below.
    const auto elsewhere = scratch.root().getChildFile ("dotfiles/Subkarn.qvs");
    subkarn::testing::ScratchFolder::write (elsewhere, "old");
    ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0600);

    const auto document = scratch.settingsDocument();
    // symlink creates no folders, so the document's folder must exist first.
    document.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), document.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (replaceWith (document, "new"));
    EXPECT_TRUE (isLink (document));
    EXPECT_EQ (elsewhere.loadFileAsString(), "new");
    // 0600 was set before the write, and the replacement must carry it over rather than take a
    // default mode.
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

    // Its folder exists but the file does not, so the link below dangles. A chain into a missing
    // folder is refused instead (ChainIntoAMissingFolder).
    const auto missing = scratch.root().getChildFile ("kept/Mine.qvp");
    missing.getParentDirectory().createDirectory();
    const auto link = scratch.root().getChildFile ("Mine.qvp");
    ASSERT_EQ (::symlink (missing.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (replaceWith (link, "made"));
    EXPECT_TRUE (isLink (link));
    // The write creates the file the link names, and the link stays in place.
    EXPECT_EQ (missing.loadFileAsString(), "made");
}

//==============================================================================
// Chains of links, names that are not UTF-8, full disks: the document is
// written where the chain ends, or the write is refused with a reason the
// user can act on, and no link is ever turned into a plain file nor a
// temporary file left behind.
namespace
{
namespace fs = std::filesystem;

// Raw paths: std::filesystem takes any bytes, as the system does.
void writeRaw (const std::string& path, const std::string& text)
{
    // Creates every missing folder on the way, so a case can lay out nested paths in one call.
    fs::create_directories (fs::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << text;
}

// Reads in 4096-byte pieces until fread returns 0. A file that cannot be opened reads as empty
// text.
std::string readRaw (const std::string& path)
{
    std::string text;
    if (auto* f = std::fopen (path.c_str(), "rb"))
    {
        char buffer[4096];
        for (size_t got; (got = std::fread (buffer, 1, sizeof (buffer), f)) > 0;)
            text.append (buffer, got);
        std::fclose (f);
    }
    return text;
}

bool isRawLink (const std::string& path)
{
    struct stat info = {};
    return ::lstat (path.c_str(), &info) == 0 && S_ISLNK (info.st_mode);
}

void makeLink (const std::string& target, const std::string& at)
{
    // An ASSERT in a void helper returns only from the helper, and the test then fails on what is
    // missing. The target comes first, as for symlink, and a relative target is read from the
    // link's folder.
    ASSERT_EQ (::symlink (target.c_str(), at.c_str()), 0) << at;
}

// Any temporary file of the writer, anywhere below the folder.
std::vector<std::string> leftovers (const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    // The error_code overloads end the walk on an unreadable or vanished entry instead of
    // throwing.
    for (fs::recursive_directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
        if (it->path().filename().string().find (".saving") != std::string::npos)
            found.push_back (it->path().string());
    return found;
}

struct ChainCase
{
    const char* name;
    // Lays out the files below the root and says which path to write.
    std::function<std::string (const std::string& root)> arrange;
    // When true, the test writes 64 bytes inside withTinyFileSizeLimit instead of the three bytes
    // of new.
    bool tinyFileSizeLimit;
    const char* refusal; // part of the reason; null when the write succeeds
    // What must hold afterwards.
    std::function<void (const std::string& root)> check;
};

// GoogleTest prints a parameter through this, so failures show the case's name and not its raw
// bytes.
void PrintTo (const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class Chains : public ::testing::TestWithParam<ChainCase>
{
};

const ChainCase chainCases[] = {
    { "ChainToAMissingFile",
      [] (const std::string& r) {
          fs::create_directories (r + "/real");
          // doc.qvs leads through mid.qvs to real/doc.qvs; that file's folder exists but the file
          // does not.
          makeLink (r + "/mid.qvs", r + "/doc.qvs");
          makeLink (r + "/real/doc.qvs", r + "/mid.qvs");
          return r + "/doc.qvs";
      },
      false, nullptr,
      [] (const std::string& r) {
          EXPECT_EQ (readRaw (r + "/real/doc.qvs"), "new");
          EXPECT_TRUE (isRawLink (r + "/doc.qvs"));
          EXPECT_TRUE (isRawLink (r + "/mid.qvs"));
      } },
    { "RelativeChainToAnExistingFile",
      [] (const std::string& r) {
          writeRaw (r + "/real/doc.qvs", "old");
          ::chmod ((r + "/real/doc.qvs").c_str(), 0600);
          // Relative targets, each read from the folder holding its link, which is the root here.
          makeLink ("mid.qvs", r + "/doc.qvs");
          makeLink ("real/doc.qvs", r + "/mid.qvs");
          return r + "/doc.qvs";
      },
      false, nullptr,
      [] (const std::string& r) {
          EXPECT_EQ (readRaw (r + "/real/doc.qvs"), "new");
          // The final file's mode must survive a write made through two links.
          EXPECT_EQ (modeOf (juce::File (r + "/real/doc.qvs")), 0600u);
          EXPECT_TRUE (isRawLink (r + "/mid.qvs"));
      } },
    { "LinksInACircle",
      [] (const std::string& r) {
          // a.qvs and b.qvs point at each other, so following them never reaches a file.
          makeLink (r + "/b.qvs", r + "/a.qvs");
          makeLink (r + "/a.qvs", r + "/b.qvs");
          return r + "/a.qvs";
      },
      false, "goes round in a circle",
      [] (const std::string& r) {
          EXPECT_TRUE (isRawLink (r + "/a.qvs"));
          EXPECT_TRUE (isRawLink (r + "/b.qvs"));
      } },
    { "ChainIntoAMissingFolder",
      [] (const std::string& r) {
          makeLink (r + "/mid.qvs", r + "/doc.qvs");
          // The chain ends in a folder that is not there, and the check requires the writer not to
          // create it.
          makeLink (r + "/gone/doc.qvs", r + "/mid.qvs");
          return r + "/doc.qvs";
      },
      false, "/gone\" does not exist",
      [] (const std::string& r) {
          EXPECT_TRUE (isRawLink (r + "/mid.qvs"));
          EXPECT_FALSE (fs::exists (r + "/gone"));
      } },
    { "ChainToAFolder",
      [] (const std::string& r) {
          fs::create_directories (r + "/real");
          // The link ends at a folder, and nothing may be written into it.
          makeLink (r + "/real", r + "/doc.qvs");
          return r + "/doc.qvs";
      },
      false, "is a folder",
      [] (const std::string& r) { EXPECT_TRUE (fs::is_empty (r + "/real")); } },
    { "FolderNamedInLatin1",
      [] (const std::string& r) {
          // 0xE9 alone is not valid UTF-8, so this folder name only works as raw bytes.
          fs::create_directories (r + "/Caf\xe9");
          return r + "/Caf\xe9/doc.qvs";
      },
      false, nullptr,
      [] (const std::string& r) { EXPECT_EQ (readRaw (r + "/Caf\xe9/doc.qvs"), "new"); } },
    { "FileNamedInLatin1InAFolderEndingInAStrayByte",
      [] (const std::string& r) {
          // 0xFF never occurs in UTF-8, and 0xFC here is not followed by a continuation byte.
          fs::create_directories (r + "/x\xff");
          return r + "/x\xff/f\xfcr.qvs";
      },
      false, nullptr,
      [] (const std::string& r) { EXPECT_EQ (readRaw (r + "/x\xff/f\xfcr.qvs"), "new"); } },
    { "NameAtTheSystemsLimit",
      [] (const std::string& r) { return r + "/" + std::string (250, 'n') + ".qvs"; },
      false, nullptr,
      [] (const std::string& r) { EXPECT_EQ (readRaw (r + "/" + std::string (250, 'n') + ".qvs"), "new"); } },
    { "FileSizeLimitKeepsTheOldText",
      [] (const std::string& r) {
          // The three old bytes are already there; the 64-byte write goes past the tiny limit and
          // must leave them as they were.
          writeRaw (r + "/doc.qvs", "old");
          return r + "/doc.qvs";
      },
      true, "File too large",
      [] (const std::string& r) { EXPECT_EQ (readRaw (r + "/doc.qvs"), "old"); } },
};
} // namespace

TEST_P (Chains, WrittenAtTheEndOrRefusedWithTheReason)
{
    const auto& c = GetParam();
    subkarn::testing::ScratchFolder scratch;
    const auto root = scratch.root().getFullPathName().toStdString();
    const auto target = c.arrange (root);
    // The path as a File holds it: its bytes, whatever they are.
    const juce::File file (juce::String::fromUTF8 (target.c_str()));

    // 64 bytes are enough to pass the tiny limit. Every other case writes new, which its check
    // reads back.
    const std::string content = c.tinyFileSizeLimit ? std::string (64, 'x') : std::string ("new");
    juce::String why;
    const auto write = [&] { return quorvia::replaceFileAtomically (file, content.data(), content.size(), &why); };
    const bool written = c.tinyFileSizeLimit ? subkarn::testing::withTinyFileSizeLimit (write) : write();

    // A write succeeds exactly when the case expects no refusal, and the reason is printed on any
    // mismatch.
    EXPECT_EQ (written, c.refusal == nullptr) << why;
    if (c.refusal != nullptr)
    {
        EXPECT_TRUE (why.contains (c.refusal)) << why;
    }
    c.check (root);
    // GoogleTest builds the message after << only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE (leftovers (root).empty()) << leftovers (root).front();
}

// Each instance is named after its case, such as
// Cases/Chains.WrittenAtTheEndOrRefusedWithTheReason/LinksInACircle.
INSTANTIATE_TEST_SUITE_P (Cases, Chains, ::testing::ValuesIn (chainCases), [] (const auto& p) { return std::string (p.param.name); });

// A disk that is full, not a limit of this process: the write fails with the
// system's own words and the old document stays.
TEST (ReplaceFile, AFullDiskKeepsTheOldDocumentAndSaysWhy)
{
    subkarn::testing::SmallFileSystem disk ("/tmp", 64);
    // Mounting can be refused where the tests run, so the test is skipped with the mount's error
    // rather than failing.
    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror (disk.mountError()) << ")";

    const auto document = disk.path() + "/doc.qvs";
    writeRaw (document, "old");
    // Fills most of the small disk, so the 16 KiB text below has no room while the three-byte
    // document is already stored.
    writeRaw (disk.path() + "/filler", std::string (60 * 1024, 'f'));

    const std::string big (16 * 1024, 'x');
    juce::String why;
    EXPECT_FALSE (quorvia::replaceFileAtomically (juce::File (document), big.data(), big.size(), &why));
    EXPECT_TRUE (why.contains ("No space left on device")) << why;
    EXPECT_EQ (readRaw (document), "old");
    // A partial temporary must not be left on the full disk either.
    EXPECT_TRUE (leftovers (disk.path()).empty());
}
