// What subkarn-render refuses: a non-zero exit, one line on stderr that
// says what is wrong, and no file left behind.

#include "tests/tools/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace subkarn::tooltests;

namespace
{
// One command line that subkarn-render must refuse; the name also becomes the test's name through
// the generator at the end of the file.
struct RefusalCase
{
    const char* name;
    // args: passed to the render as they stand; the file names in them are those that
    // prepareInputs writes into the same Scratch.
    std::vector<std::string> args;
    const char* message; // part of the one line on stderr
};

// Inputs every case may use: a mono tone, a three-channel file, a text file
// dressed up as a WAV, and a folder.
void prepareInputs (const Scratch& s)
{
    // The one readable mono input; OutputIsInput also names it as the output, so refusing must
    // leave it unchanged.
    writeAudio (s.file ("in.wav"), sine (220.0, 0.5));
    // The fourth argument asks sine for three channels, so ThreeChannels sees "has 3 channels";
    // NotAState loads this audio file as a state.
    Audio three = sine (220.0, 0.5, 48000.0, 3);
    writeAudio (s.file ("three.wav"), three);
    // The name says WAV and the text says otherwise: NotAudio expects "cannot read text.wav".
    s.file ("text.wav").replaceWithText ("not audio at all");
    // A folder, for FolderAsInput; OutputIsInputSpelledOtherwise also walks through it
    // ("./folder.wav/../in.wav"), so the path resolves back to in.wav.
    s.file ("folder.wav").createDirectory();
    // Well-formed XML whose root is not a preset, for NotAPreset.
    s.file ("text.qvp").replaceWithText ("<NotAPreset/>");

    // Presets that took JUCE's parser down or into an endless loop, and a
    // state file far larger than any real one (sparse: no disk used).
    std::string nested;
    // 100000 opening tags that are never closed, for a nesting depth far beyond any real preset.
    for (int i = 0; i < 100000; ++i)
        nested += "<Subkarn_Preset>";
    s.file ("nested.qvp").replaceWithText (juce::String (nested));
    // A processing instruction followed by bare text, for InstructionPreset.
    s.file ("instruction.qvp").replaceWithText ("<?pi x?>text");
    // resize_file works on an existing file, so the empty file is created first.
    s.file ("huge.state").create();
    // 300u << 20 is 300 MB, far past the 16 MB that HugeState's message names.
    std::filesystem::resize_file (s.file ("huge.state").getFullPathName().toStdString(), 300u << 20);
}

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo (const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Refusals : public ::testing::TestWithParam<RefusalCase>
{
};
} // namespace

// Each case gets a fresh Scratch, so one refused render cannot leave files that change the next
// case.
TEST_P (Refusals, OneLineNonZeroExitAndNoFile)
{
    const auto& c = GetParam();
    Scratch s;
    prepareInputs (s);
    // The listing is taken after the inputs exist, so any output or partial file the refused
    // render leaves shows up as a difference.
    const auto before = s.listing();

    const auto r = s.render (c.args);
    EXPECT_NE (r.exitCode, 0);
    // Exactly one line, however many things are wrong with the command line.
    EXPECT_EQ (r.stderrLines(), 1) << r.err;
    EXPECT_NE (r.err.find (c.message), std::string::npos) << r.err;
    EXPECT_EQ (s.listing(), before);
}

// The name lambda turns each case's name into its test name; gtest requires these names to be
// unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, Refusals,
    ::testing::Values (
        RefusalCase { "UnknownOption", { "in.wav", "-o", "out.wav", "--frobnicate", "3" }, "unknown option --frobnicate" },
        RefusalCase { "UnknownFlagAtTheEnd", { "in.wav", "-o", "out.wav", "--frobnicate" }, "unknown option --frobnicate" },
        RefusalCase { "UnknownParameterName", { "in.wav", "-o", "out.wav", "--param", "Sparkle=3" }, "unknown option --param Sparkle" },
        RefusalCase { "ValueOutOfRange", { "in.wav", "-o", "out.wav", "--oct1", "170" }, "--oct1: 170 is outside 0 to 100 %" },
        RefusalCase { "ValueNotANumber", { "in.wav", "-o", "out.wav", "--igain", "loud" }, "--igain: 'loud' is not a number" },
        RefusalCase { "WrongUnit", { "in.wav", "-o", "out.wav", "--igain", "-6 %" }, "--igain: '-6 %' is not a number (in dB)" },
        RefusalCase { "UnknownCircuit", { "in.wav", "-o", "out.wav", "--circuit", "Fuzz" }, "--circuit: 'Fuzz' is not a circuit" },
        RefusalCase { "SwitchNotOnOrOff", { "in.wav", "-o", "out.wav", "--hq", "maybe" }, "--hq: 'maybe' is not on or off" },
        RefusalCase { "BadBits", { "in.wav", "-o", "out.wav", "--bits", "12" }, "--bits" },
        RefusalCase { "BadBlock", { "in.wav", "-o", "out.wav", "--block", "0" }, "--block" },
        RefusalCase { "BadAutomation", { "in.wav", "-o", "out.wav", "--automate", "oct1", "0:0,soon:100" }, "is not seconds:value" },
        RefusalCase { "AutomationGoingBack", { "in.wav", "-o", "out.wav", "--automate", "oct1", "1:0,0.5:100" }, "must not go backwards" },
        RefusalCase { "MissingInput", { "missing.wav", "-o", "out.wav" }, "input not found: missing.wav" },
        RefusalCase { "FolderAsInput", { "folder.wav", "-o", "out.wav" }, "input is a folder" },
        RefusalCase { "NotAudio", { "text.wav", "-o", "out.wav" }, "cannot read text.wav" },
        RefusalCase { "ThreeChannels", { "three.wav", "-o", "out.wav" }, "has 3 channels; Subkarn renders mono or stereo" },
        RefusalCase { "OutputFormat", { "in.wav", "-o", "out.mp3" }, "the output must end in .wav, .flac, .aif or .aiff" },
        RefusalCase { "FloatFlac", { "in.wav", "-o", "out.flac", "--float" }, "--float needs a .wav output" },
        RefusalCase { "OutputIsInput", { "in.wav", "-o", "in.wav" }, "the output is the same file as the input" },
        RefusalCase { "OutputIsInputSpelledOtherwise", { "in.wav", "-o", "./folder.wav/../in.wav" }, "the output is the same file as the input" },
        RefusalCase { "OutputFolderMissing", { "in.wav", "-o", "nowhere/out.wav" }, "output folder does not exist" },
        RefusalCase { "SpectrogramNotPng", { "in.wav", "--spectrogram", "out.jpg" }, "--spectrogram writes a PNG" },
        RefusalCase { "NotAPreset", { "in.wav", "-o", "out.wav", "--preset", "text.qvp" }, "not a Subkarn preset" },
        RefusalCase { "NestedPreset", { "in.wav", "-o", "out.wav", "--preset", "nested.qvp" }, "not a Subkarn preset" },
        RefusalCase { "InstructionPreset", { "in.wav", "-o", "out.wav", "--preset", "instruction.qvp" }, "not a Subkarn preset" },
        RefusalCase { "HugeState", { "in.wav", "-o", "out.wav", "--load-state", "huge.state" }, "not a Subkarn state (larger than 16 MB" },
        RefusalCase { "NotAState", { "in.wav", "-o", "out.wav", "--load-state", "three.wav" }, "not a Subkarn state" },
        RefusalCase { "NothingToDo", { "in.wav" }, "nothing to do" },
        RefusalCase { "TwoInputs", { "in.wav", "three.wav", "-o", "out.wav" }, "more than one input" },
        RefusalCase { "MissingPlugin", { "in.wav", "-o", "out.wav", "--plugin", "nowhere/Subkarn.clap" }, "plug-in not found" }),
    [] (const auto& p) { return std::string (p.param.name); });
