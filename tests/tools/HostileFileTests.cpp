// subkarn-render against files that lie and disks that fill: it reads no
// more than an input holds and says when it was cut short, and a write that
// fails is a failure with its cause, never a file cut short under the
// output's name. After a render that clipped, it says so.

#include "tests/support/SmallFileSystem.h"
#include "tests/tools/ToolHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace subkarn::tooltests;

namespace
{
void putLittleEndian32 (juce::MemoryBlock& bytes, size_t at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (bytes.getData())[at + static_cast<size_t> (i)] = static_cast<juce::uint8> (value >> (8 * i));
}

// Where the chunk with this tag starts in the file, or -1.
long chunkAt (const juce::MemoryBlock& bytes, const char* tag)
{
    const auto* b = static_cast<const char*> (bytes.getData());
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp (b + i, tag, 4) == 0)
            return static_cast<long> (i);
    return -1;
}

struct TruncatedCase
{
    const char* name;
    const char* file;
    // Changes the bytes of a 0.1 s mono tone of 4800 samples.
    std::function<void (juce::MemoryBlock& bytes)> damage;
    long framesHeld; // -1: refused as holding no audio
};

void PrintTo (const TruncatedCase& c, std::ostream* os)
{
    *os << c.name;
}

class Truncated : public ::testing::TestWithParam<TruncatedCase>
{
};

const auto claimData = [] (juce::uint32 bytes) {
    return [bytes] (juce::MemoryBlock& b) { putLittleEndian32 (b, static_cast<size_t> (chunkAt (b, "data") + 4), bytes); };
};

const TruncatedCase truncatedCases[] = {
    { "WavClaimingTwoGigabytes", "in.wav", claimData (0x7ffffff0u), 4800 },
    { "WavClaimingFourGigabytes", "in.wav", claimData (0xffffffffu), 4800 },
    { "WavCutInHalf", "in.wav", [] (juce::MemoryBlock& b) { b.setSize (static_cast<size_t> (chunkAt (b, "data") + 8 + 4800)); }, 2400 },
    { "AiffCutInHalf", "in.aiff", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 4800); }, 2400 },
    { "WavCutAfterItsHeader", "in.wav", [] (juce::MemoryBlock& b) { b.setSize (static_cast<size_t> (chunkAt (b, "data") + 8)); }, -1 },
};
} // namespace

TEST_P (Truncated, RendersWhatTheFileHoldsAndSaysSo)
{
    const auto& c = GetParam();
    Scratch s;
    writeAudio (s.file (c.file), sine (220.0, 0.1), 16);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (s.file (c.file).loadFileAsData (bytes));
    c.damage (bytes);
    ASSERT_TRUE (s.file (c.file).replaceWithData (bytes.getData(), bytes.getSize()));

    const auto started = std::chrono::steady_clock::now();
    const auto r = s.render ({ c.file, "-o", "out.wav" });
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ (r.stderrLines(), 1) << r.err;
    if (c.framesHeld < 0)
    {
        EXPECT_NE (r.exitCode, 0);
        EXPECT_NE (r.err.find ("holds no audio"), std::string::npos) << r.err;
        EXPECT_FALSE (s.file ("out.wav").exists());
        return;
    }
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.err.find (c.file + std::string (" is cut short")), std::string::npos) << r.err;
    EXPECT_NE (r.err.find ("the file holds " + std::to_string (c.framesHeld)), std::string::npos) << r.err;
    EXPECT_EQ (readAudio (s.file ("out.wav")).length(), static_cast<size_t> (c.framesHeld));
    EXPECT_LT (seconds, 60.0); // not gigabytes of silence (the real cost is well under a second)
}

INSTANTIATE_TEST_SUITE_P (Inputs, Truncated, ::testing::ValuesIn (truncatedCases), [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
// A file-size limit fails every write past it, as a full disk does: the
// render fails with the cause on one line and leaves no file at all (not
// even the outputs that were complete).
struct DiskCase
{
    const char* name;
    std::vector<std::string> args;
    long limit;
    const char* names; // the output the line names
};

void PrintTo (const DiskCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullDisk : public ::testing::TestWithParam<DiskCase>
{
};

TEST_P (FullDisk, FailsWithTheCauseAndLeavesNoFile)
{
    const auto& c = GetParam();
    Scratch s;
    writeAudio (s.file ("in.wav"), sine (110.0, 1.0));
    const auto before = s.listing();

    s.limitFileSize (c.limit);
    const auto r = s.render (c.args);
    EXPECT_NE (r.exitCode, 0);
    EXPECT_EQ (r.stderrLines(), 1) << r.err;
    EXPECT_NE (r.err.find ("cannot write "), std::string::npos) << r.err;
    EXPECT_NE (r.err.find (c.names), std::string::npos) << r.err;
    EXPECT_NE (r.err.find ("File too large"), std::string::npos) << r.err;
    EXPECT_EQ (r.out.find ("wrote"), std::string::npos) << r.out;
    EXPECT_EQ (s.listing(), before);
}

INSTANTIATE_TEST_SUITE_P (
    Outputs, FullDisk,
    ::testing::Values (DiskCase { "Wav", { "in.wav", "-o", "out.wav" }, 32 * 1024, "out.wav" },
                       DiskCase { "Flac", { "in.wav", "-o", "out.flac" }, 16 * 1024, "out.flac" },
                       DiskCase { "Spectrogram", { "in.wav", "--spectrogram", "in.png" }, 32 * 1024, "in.png" },
                       DiskCase { "SpectrogramAfterAudioThatFits", { "in.wav", "-o", "out.wav", "--bits", "16", "--spectrogram", "in.png" }, 120 * 1024, "in.png" },
                       DiskCase { "State", { "--save-state", "s.state" }, 100, "s.state" }),
    [] (const auto& p) { return std::string (p.param.name); });

// A disk that is really full: the system's own words.
TEST (FullDisk, ARealFullDiskFailsWithNoSpaceLeft)
{
    Scratch s;
    subkarn::testing::SmallFileSystem disk (s.folder().getFullPathName().toStdString(), 64);
    if (! disk.isMounted())
        GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror (disk.mountError()) << ")";
    writeAudio (s.file ("in.wav"), sine (110.0, 1.0));

    const auto out = disk.path() + "/out.wav";
    const auto r = s.render ({ "in.wav", "-o", out, "--float" });
    EXPECT_NE (r.exitCode, 0);
    EXPECT_EQ (r.stderrLines(), 1) << r.err;
    EXPECT_NE (r.err.find ("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE (juce::File (disk.path()).findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).isEmpty());
}

//==============================================================================
// A 16- or 24-bit file cannot hold samples beyond full scale: after such a
// render the line says how many were clipped, the peak, and the two ways
// out. A float file keeps them; its peak is reported above 0 dBFS.
struct LevelCase
{
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> says; // empty: nothing is said
};

void PrintTo (const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class Level : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (Level, ClippingIsReportedAfterTheRender)
{
    const auto& c = GetParam();
    Scratch s;
    writeAudio (s.file ("in.wav"), sine (110.0, 0.5, 48000.0, 1, 0.9f));
    auto args = c.args;
    args.insert (args.begin(), { "in.wav", "-o", "out.wav", "--circuit", "Poly" });
    const auto r = s.render (args);
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("wrote"), std::string::npos);

    if (c.says.empty())
    {
        EXPECT_EQ (r.err, "");
        return;
    }
    EXPECT_EQ (r.stderrLines(), 1) << r.err;
    for (const auto* part : c.says)
        EXPECT_NE (r.err.find (part), std::string::npos) << part << " in " << r.err;

    // The count is the file's: the samples at full scale in it (in a
    // fixed-point file also the few that rounded up to it).
    const bool isFloat = c.args[0] == "--float";
    const auto out = readAudio (s.file ("out.wav"));
    long atFullScale = 0;
    for (const auto& channel : out.channels)
        for (auto x : channel)
            atFullScale += std::abs (x) >= (isFloat ? 1.0f : 0.9999f) ? 1 : 0;
    const auto countAt = r.err.find (isFloat ? "(" : "clipped: ");
    ASSERT_NE (countAt, std::string::npos) << r.err;
    const auto reported = std::atol (r.err.c_str() + countAt + (isFloat ? 1 : 9));
    EXPECT_GT (reported, 0);
    EXPECT_LE (reported, atFullScale);
    EXPECT_GE (reported, isFloat ? atFullScale : atFullScale * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P (
    Renders, Level,
    ::testing::Values (LevelCase { "QuietFixedPoint", { "--ogain", "-12" }, {} },
                       LevelCase { "LoudSixteenBit", { "--bits", "16", "--igain", "12", "--ogain", "12", "--oct1", "100" }, { "out.wav clipped: ", "samples at or beyond full scale, peak +", "--float keeps them, or --ogain lowers them (now 12.0 dB" } },
                       LevelCase { "LoudTwentyFourBit", { "--igain", "12", "--ogain", "12", "--oct1", "100" }, { "out.wav clipped: " } },
                       LevelCase { "LoudFloat", { "--float", "--igain", "12", "--ogain", "12", "--oct1", "100" }, { "out.wav peaks at +", "above full scale; the float file keeps it" } },
                       LevelCase { "QuietFloat", { "--float", "--ogain", "-12" }, {} }),
    [] (const auto& p) { return std::string (p.param.name); });
