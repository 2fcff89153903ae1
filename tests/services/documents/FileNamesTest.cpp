// Names as the system hands them over: bytes that need not be UTF-8. They
// are told apart before JUCE sees them, and shown to people readably.

#include "tests/services/settings/SettingsTestHelpers.h"

#include "services/documents/Diagnostics.h"
#include "services/documents/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
struct Utf8Case
{
    const char* bytes;
    bool isUtf8;
    const char* printable;
};

// Latin-1 from old zip archives, stray and missing continuation bytes, the
// overlong and surrogate forms JUCE would decode into other characters.
const Utf8Case utf8Cases[] = {
    { "Bass", true, "Bass" },
    { "\xc3\x9c"
      "beroktave \xe2\x80\x93 \xc3\xb1",
      true, "\xc3\x9c"
            "beroktave \xe2\x80\x93 \xc3\xb1" },
    { "\xf0\x9f\x8e\xb8 Riffs", true, "\xf0\x9f\x8e\xb8 Riffs" },
    { "Caf\xe9", false, "Caf\\xE9" },
    { "Bass f\xfcr Anf\xe4nger", false, "Bass f\\xFCr Anf\\xE4nger" },
    { "x\xff", false, "x\\xFF" },
    { "\xc0\xbc", false, "\\xC0\\xBC" }, // an overlong '<'
    { "\xed\xa0\x80", false, "\\xED\\xA0\\x80" }, // a surrogate
    { "\xf4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80" }, // past U+10FFFF
    { "ab\xc3", false, "ab\\xC3" }, // cut off
};
} // namespace

TEST (FileNames, TellsUtf8FromOtherBytesAndShowsTheOthersEscaped)
{
    for (const auto& c : utf8Cases)
    {
        SCOPED_TRACE (quorvia::printableBytes (c.bytes));
        EXPECT_EQ (quorvia::isUtf8 (std::string (c.bytes)), c.isUtf8);
        EXPECT_EQ (quorvia::printableBytes (c.bytes), c.printable);
    }
}

// A save into "Caf\xe9" names the preset from the bytes after the last
// separator, Latin-1 read as Latin-1: JUCE's getFileName steps over the
// separator that follows the stray byte and would name it "Caf\xe9/Bass".
TEST (FileNames, TheNameOfAFileIsReadFromItsBytes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/tmp/Caf\xe9/Bass.qvp", "Bass" },
        { "/tmp/Presets/Caf\xe9.qvp", "Caf\xc3\xa9" },
        { "/tmp/x/\xc3\x9c"
          "ber.qvp",
          "\xc3\x9c"
          "ber" },
        { "/tmp/x/.qvp", "" },
        { "/tmp/x/No extension", "No extension" },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ (quorvia::readableFileNameWithoutExtension (juce::File (juce::String::fromUTF8 (path))),
                   juce::String::fromUTF8 (name))
            << quorvia::printableBytes (path);
}

// The listing leaves out hidden entries and names that are not UTF-8, says
// so once however often it lists the folder, and tells folders (links
// followed) from files.
TEST (FileNames, AFolderListingLeavesOutWhatJuceCannotNameAndSaysSoOnce)
{
    namespace fs = std::filesystem;
    subkarn::testing::ScratchFolder scratch;
    const fs::path root = scratch.root().getFullPathName().toStdString();
    for (const char* folder : { "Bass", "Caf\xe9", ".hidden" })
        fs::create_directories (root / folder);
    for (const char* file : { "a.qvp", "x\xff.qvp", ".h.qvp" })
        std::ofstream (root / file) << "x";
    fs::create_directory_symlink (root / "Bass", root / "Linked");
    fs::create_symlink (root / "nothing", root / "Dangling");

    juce::StringArray logged;
    quorvia::ScopedLogSink sink ([&logged] (const juce::String& line) { logged.add (line); });

    for (int listing = 0; listing < 3; ++listing)
    {
        juce::StringArray seen;
        for (const auto& entry : quorvia::visibleFolderEntries (scratch.root()))
            seen.add (entry.file.getFileName() + (entry.isFolder ? "/" : "") + (entry.isLink ? " (link)" : ""));
        seen.sort (true);
        EXPECT_EQ (seen, juce::StringArray ({ "a.qvp", "Bass/", "Dangling (link)", "Linked/ (link)" }));
    }

    ASSERT_EQ (logged.size(), 2) << logged.joinIntoString ("\n");
    logged.sort (false);
    EXPECT_TRUE (logged[0].contains ("/Caf\\xE9\": its name is not UTF-8 text")) << logged[0];
    EXPECT_TRUE (logged[1].contains ("/x\\xFF.qvp\"")) << logged[1];
}
