// subkarn-render through the built Subkarn.clap: what comes out, and how it
// lines up with what went in.

#include "processor/ParameterTable.h"
#include "tests/tools/ToolHarness.h"
#include "tools/presets/FactoryPresets.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

#include <csignal>
#include <sys/wait.h>
#include <thread>

using namespace subkarn::tooltests;

namespace
{
std::string number (float v)
{
    return juce::String (v, 3).toStdString();
}

// The command-line values matching a factory preset.
std::vector<std::string> presetArguments (const subkarn::presets::FactoryPreset& p)
{
    return { "--circuit", subkarn::circuitName (p.circuit), "--power", p.power ? "on" : "off", "--dry", number (p.dry),
             "--oct1", number (p.oct1), "--oct2", number (p.oct2), "--tracking", number (p.tracking),
             "--igain", number (p.inputGain), "--ogain", number (p.outputGain), "--mix", number (p.mix) };
}

// The parameter attributes of a saved host state, without the preset name.
std::string parameterAttributes (const juce::File& stateFile)
{
    juce::MemoryBlock block;
    stateFile.loadFileAsData (block);
    if (block.getSize() <= 8)
        return {};
    auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                                       static_cast<int> (block.getSize()) - 9));
    if (xml == nullptr)
        return {};
    xml->removeAttribute ("presetName");
    return xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
}

int latencyFromBench (const std::string& benchOutput)
{
    const auto at = benchOutput.find ("latency ");
    return at == std::string::npos ? -1 : std::atoi (benchOutput.c_str() + at + 8);
}
} // namespace

//==============================================================================
// A 110 Hz tone through each circuit with only one sub-octave up: the
// output carries 55 Hz (first sub-octave) or 27.5 Hz (second), which the
// input does not have, above anything left at 110 Hz. Octave-down content
// cannot come from a plug-in that passes audio through. The divider's
// input filter follows the pitch tracker, which runs on its own thread, so
// these renders are paced as a live host would play them.
struct SubOctaveCase
{
    int circuit;
    int octave; // 1: OCT1 alone, 220 Hz; 2: OCT2 alone, 110 Hz
};

void PrintTo (const SubOctaveCase& c, std::ostream* os)
{
    *os << subkarn::circuitName (c.circuit) << ", OCT" << c.octave;
}

class SubOctave : public ::testing::TestWithParam<SubOctaveCase>
{
};

TEST_P (SubOctave, ToneRendersTheSubOctaveOfTheChosenCircuit)
{
    const auto c = GetParam();
    Scratch s;
    constexpr double toneHz = 110.0;
    const auto tone = sine (toneHz, 2.0);
    writeAudio (s.file ("tone.wav"), tone);

    const auto r = s.render ({ "tone.wav", "-o", "out.wav", "--circuit", subkarn::circuitName (c.circuit), "--dry", "0",
                               "--oct1", c.octave == 1 ? "100" : "0", "--oct2", c.octave == 2 ? "100" : "0", "--pace", "4" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readAudio (s.file ("out.wav"));
    ASSERT_EQ (out.length(), tone.length());

    // After the pitch tracker has settled.
    const auto subHz = toneHz / (c.octave == 1 ? 2.0 : 4.0);
    const auto inputLevel = bandAmplitudeDb (tone.channels[0], tone.sampleRate, toneHz, 1.0, 2.0);
    const auto sub = bandAmplitudeDb (out.channels[0], out.sampleRate, subHz, 1.0, 2.0);
    const auto original = bandAmplitudeDb (out.channels[0], out.sampleRate, toneHz, 1.0, 2.0);
    EXPECT_GT (sub, inputLevel - 20.0) << subkarn::circuitName (c.circuit) << ": no " << subHz << " Hz in the output";
    EXPECT_GT (sub, original + 6.0) << subkarn::circuitName (c.circuit) << ": the input's own pitch dominates";
    EXPECT_LT (bandAmplitudeDb (tone.channels[0], tone.sampleRate, subHz, 1.0, 2.0), inputLevel - 60.0);
}

// In Env Synth, Octa Filter and Drive the OCT2 knob sets the envelope depth
// or the drive, so only their first sub-octave is a sub-octave.
INSTANTIATE_TEST_SUITE_P (EveryCircuit, SubOctave,
                          ::testing::Values (SubOctaveCase { 0, 1 }, SubOctaveCase { 0, 2 }, SubOctaveCase { 1, 1 },
                                             SubOctaveCase { 1, 2 }, SubOctaveCase { 2, 1 }, SubOctaveCase { 2, 2 },
                                             SubOctaveCase { 3, 1 }, SubOctaveCase { 4, 1 }, SubOctaveCase { 5, 1 },
                                             SubOctaveCase { 6, 1 }, SubOctaveCase { 6, 2 }),
                          [] (const auto& p) {
                              return juce::String (subkarn::circuitName (p.param.circuit)).removeCharacters (" ").toStdString()
                                     + "_Oct" + std::to_string (p.param.octave);
                          });

//==============================================================================
// Each factory preset and the same values on the command line put the
// plug-in in the same state and render a bass tone the same way. Renders of
// the divider circuits follow the pitch tracker's thread, whose timing can
// differ from run to run by a block even when paced, so those are compared
// by their spectra; Poly has no tracker in its path and must match sample
// for sample.
TEST (FactoryPresets, PresetAndMatchingCommandLineRenderIdentically)
{
    Scratch s;
    ASSERT_EQ (s.run (presetsToolPath(), { s.path ("presets") }).exitCode, 0);
    writeAudio (s.file ("bass.wav"), sine (110.0, 1.5, 48000.0, 1, 0.4f));

    for (const auto& preset : subkarn::presets::factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto presetFile = s.path ("presets/Factory/" + std::string (preset.name) + ".qvp");
        const auto a = s.render ({ "bass.wav", "--pace", "4", "--preset", presetFile, "-o", "preset.wav", "--save-state", "preset.state" });
        ASSERT_EQ (a.exitCode, 0) << a.err;
        auto args = presetArguments (preset);
        args.insert (args.end(), { "bass.wav", "--pace", "4", "-o", "values.wav", "--save-state", "values.state" });
        const auto b = s.render (args);
        ASSERT_EQ (b.exitCode, 0) << b.err;

        EXPECT_EQ (parameterAttributes (s.file ("preset.state")), parameterAttributes (s.file ("values.state")));

        const auto x = readAudio (s.file ("preset.wav"));
        const auto y = readAudio (s.file ("values.wav"));
        ASSERT_EQ (x.length(), y.length());
        if (preset.circuit == 6)
        {
            EXPECT_EQ (x.channels, y.channels);
        }
        else
        {
            // The tone, its sub-octaves and its octave, once settled.
            std::vector<double> lx, ly;
            for (double hz : { 27.5, 55.0, 110.0, 220.0 })
            {
                lx.push_back (bandAmplitudeDb (x.channels[0], x.sampleRate, hz, 0.5, 1.5));
                ly.push_back (bandAmplitudeDb (y.channels[0], y.sampleRate, hz, 0.5, 1.5));
            }
            const auto loudest = *std::max_element (lx.begin(), lx.end());
            for (size_t i = 0; i < lx.size(); ++i)
            {
                if (lx[i] > loudest - 30.0)
                {
                    EXPECT_NEAR (lx[i], ly[i], 1.0) << "partial " << i;
                }
            }
        }
    }
}

TEST (FactoryPresets, InitPresetHoldsTheDefaults)
{
    Scratch s;
    ASSERT_EQ (s.run (presetsToolPath(), { s.path ("presets") }).exitCode, 0);
    ASSERT_EQ (s.render ({ "--save-state", "fresh.state" }).exitCode, 0);
    ASSERT_EQ (s.render ({ "--preset", s.path ("presets/Factory/00 - INIT.qvp"), "--save-state", "init.state" }).exitCode, 0);
    EXPECT_EQ (parameterAttributes (s.file ("fresh.state")), parameterAttributes (s.file ("init.state")));

    // Written as the preset library writes: declaration, CRLF, no host-only fields.
    const auto text = s.file ("presets/Factory/00 - INIT.qvp").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"00 - INIT\""));
    EXPECT_FALSE (text.contains ("isHQ"));
    EXPECT_FALSE (text.contains ("CurrentWidth"));
}

TEST (FactoryPresets, ADozenCoveringEveryCircuit)
{
    std::set<int> circuits;
    for (const auto& p : subkarn::presets::factoryPresets)
        circuits.insert (p.circuit);
    EXPECT_EQ (circuits.size(), 7u);
    EXPECT_GE (std::size (subkarn::presets::factoryPresets), 12u);
}

//==============================================================================
// In HQ mode the plug-in reports a latency; the render drops it, so a
// click comes out where it went in, and the file keeps its length.
TEST (Render, HqOutputIsAlignedWithTheInput)
{
    Scratch s;
    Audio clicks { 48000.0, { std::vector<float> (48000, 0.0f), std::vector<float> (48000, 0.0f) } };
    for (size_t at : { 9000u, 21000u, 33000u })
        clicks.channels[0][at] = clicks.channels[1][at] = 0.8f;
    writeAudio (s.file ("clicks.wav"), clicks);

    const auto bench = s.render ({ "clicks.wav", "--bench", "--hq", "on" });
    ASSERT_EQ (bench.exitCode, 0) << bench.err;
    EXPECT_GT (latencyFromBench (bench.out), 0) << "HQ should report a latency: " << bench.out;

    for (const char* hq : { "off", "on" })
    {
        SCOPED_TRACE (std::string ("HQ ") + hq);
        const auto r = s.render ({ "clicks.wav", "-o", "out.wav", "--float", "--hq", hq, "--dry", "100", "--oct1", "0", "--oct2", "0" });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        const auto out = readAudio (s.file ("out.wav"));
        ASSERT_EQ (out.length(), clicks.length());
        for (size_t c = 0; c < 2; ++c)
            for (size_t at : { 21000u, 33000u })
            {
                size_t peak = at - 40;
                for (auto i = at - 40; i < at + 40; ++i)
                    if (std::abs (out.channels[c][i]) > std::abs (out.channels[c][peak]))
                        peak = i;
                EXPECT_LE (std::abs (static_cast<long> (peak) - static_cast<long> (at)), 1L) << "channel " << c;
            }
    }
}

// WAV, FLAC and AIFF in and out, Ogg Vorbis in; mono stays mono and stereo
// stereo, at the file's own rate and length.
struct FormatCase
{
    const char* input;
    const char* output;
    int channels;
    double rate;
    std::vector<std::string> extra;
};

void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << c.input << " to " << c.output;
}

class Formats : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (Formats, RoundTripKeepsRateChannelsAndLength)
{
    const auto& c = GetParam();
    Scratch s;
    const auto in = sine (110.0, 0.75, c.rate, c.channels);
    writeAudio (s.file (c.input), in, 24);
    std::vector<std::string> args { c.input, "-o", c.output };
    args.insert (args.end(), c.extra.begin(), c.extra.end());
    const auto r = s.render (args);
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readAudio (s.file (c.output));
    EXPECT_EQ (out.sampleRate, c.rate);
    EXPECT_EQ (out.channels.size(), static_cast<size_t> (c.channels));
    EXPECT_NEAR (static_cast<double> (out.length()), static_cast<double> (in.length()), c.input[0] == 'o' ? 2048.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P (Files, Formats,
                          ::testing::Values (FormatCase { "in.wav", "out.flac", 2, 44100.0, {} },
                                             FormatCase { "in.flac", "out.aiff", 1, 48000.0, { "--bits", "16" } },
                                             FormatCase { "in.aiff", "out.wav", 2, 96000.0, { "--float", "--hq", "on" } },
                                             FormatCase { "ogg.ogg", "out.wav", 2, 48000.0, { "--block", "64" } }),
                          [] (const auto& p) { return "Case" + std::to_string (p.index); });

TEST (Render, FloatOutputIsWrittenAsFloat)
{
    Scratch s;
    ASSERT_EQ (s.render ({ "-o", "demo.wav", "--float" }).exitCode, 0);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (s.file ("demo.wav")));
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
}

// Identifiers, names and units are all ways to say the same thing.
TEST (Render, ParameterSpellingsGiveTheSameState)
{
    Scratch s;
    const std::vector<std::vector<std::string>> spellings = {
        { "--igain", "-6", "--circuit", "Env Synth", "--hq", "on", "--trk", "25" },
        { "--input-gain", "-6dB", "--circuit", "env-synth", "--HQ", "1", "--tracking", "25 %" },
        { "--param", "Input Gain=-6 dB", "--param", "Circuit Type=3", "--param", "hq=on", "--param", "TRK=25" },
    };
    std::string first;
    for (size_t i = 0; i < spellings.size(); ++i)
    {
        auto args = spellings[i];
        args.insert (args.end(), { "--save-state", "s.state" });
        const auto r = s.render (args);
        ASSERT_EQ (r.exitCode, 0) << r.err;
        const auto state = parameterAttributes (s.file ("s.state"));
        EXPECT_NE (state.find ("InputGain=\"0.375\""), std::string::npos) << state;
        EXPECT_NE (state.find ("CircuitType=\"0.125\""), std::string::npos) << state;
        EXPECT_NE (state.find ("isHQ=\"1.0\""), std::string::npos) << state;
        if (i == 0)
            first = state;
        EXPECT_EQ (state, first);
    }
}

// A saved state brings back the same render (Poly: no tracker timing).
TEST (Render, SavedStateRendersLikeTheCommandLine)
{
    Scratch s;
    ASSERT_EQ (s.render ({ "-o", "a.wav", "--circuit", "Poly", "--oct1", "80", "--hq", "on", "--save-state", "a.state" }).exitCode, 0);
    const auto r = s.render ({ "-o", "b.wav", "--load-state", "a.state" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_EQ (readAudio (s.file ("a.wav")).channels, readAudio (s.file ("b.wav")).channels);
}

// A ramp of the dry level from 0 to 100 % over the file, as CLAP events:
// quiet at the start, full at the end, rising in between.
TEST (Render, AutomationRampsAParameter)
{
    Scratch s;
    writeAudio (s.file ("tone.wav"), sine (440.0, 2.0));
    const auto r = s.render ({ "tone.wav", "-o", "out.wav", "--circuit", "Poly", "--oct1", "0", "--oct2", "0", "--automate", "dry", "0:0,2:100" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto out = readAudio (s.file ("out.wav"));
    const auto at = [&] (double t) { return levelDb (out.channels[0], out.sampleRate, 440.0, t, t + 0.1); };
    const auto input = -6.02; // 0.5 amplitude
    EXPECT_LT (at (0.0), input - 20.0);
    EXPECT_NEAR (at (0.95), input - 6.0, 1.5); // half way: half the amplitude
    EXPECT_NEAR (at (1.9), input, 1.0);
}

TEST (Render, BenchPrintsTheRealtimeFactorAndWritesNothing)
{
    Scratch s;
    const auto r = s.render ({ "--bench", "--circuit", "Drive" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_NE (r.out.find ("x realtime"), std::string::npos) << r.out;
    EXPECT_TRUE (s.listing().empty());
}

//==============================================================================
TEST (Spectrogram, IsAValidPngOfTheStatedSize)
{
    Scratch s;
    const auto r = s.render ({ "-o", "demo.wav", "--spectrogram", "demo.png", "--circuit", "Synth" });
    ASSERT_EQ (r.exitCode, 0) << r.err;

    juce::MemoryBlock png;
    ASSERT_TRUE (s.file ("demo.png").loadFileAsData (png));
    ASSERT_GT (png.getSize(), 33u);
    const auto* b = static_cast<const std::uint8_t*> (png.getData());
    const std::uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    EXPECT_TRUE (std::equal (std::begin (signature), std::end (signature), b));
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (b + 12), 4), "IHDR");
    const auto be32 = [b] (size_t at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    EXPECT_EQ (be32 (16), 1200);
    EXPECT_EQ (be32 (20), 800);

    juce::MemoryInputStream stream (png, false);
    const auto image = juce::PNGImageFormat().decodeImage (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_EQ (image.getHeight(), 800);
}

//==============================================================================
// Ctrl-C in the middle of a render: no output, not even a partial one.
TEST (Render, InterruptedRenderLeavesNoFile)
{
    Scratch s;
    writeAudio (s.file ("long.wav"), sine (110.0, 30.0, 48000.0, 2));
    const auto pid = s.start (renderPath(), { "--plugin", pluginPath(), "long.wav", "-o", "out.wav", "--block", "1" });
    ASSERT_GT (pid, 0);

    // Wait for the render to be under way (its hidden partial file), then interrupt.
    bool started = false;
    for (int i = 0; i < 2000 && ! started; ++i)
    {
        for (const auto& name : s.listing())
            started = started || name.find (".part-") != std::string::npos;
        if (! started)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    ::kill (pid, SIGINT);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);
    ASSERT_TRUE (started);
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 130);
    EXPECT_EQ (s.listing(), std::vector<std::string> { "long.wav" });
}

// Laid out as a system-wide install lays it out (bin/ and lib/clap/ under
// one prefix), the renderer takes the plug-in beside it without --plugin;
// alone, it says where it looked.
TEST (Render, TakesThePlugInInstalledBesideIt)
{
    Scratch s;
    const auto prefix = s.file ("prefix");
    const auto renderer = prefix.getChildFile ("bin/subkarn-render");
    ASSERT_TRUE (renderer.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (renderPath()).copyFileTo (renderer));
    ASSERT_TRUE (renderer.setExecutePermission (true));
    const auto program = renderer.getFullPathName().toStdString();

    if (! juce::File ("/usr/lib/clap/Subkarn.clap").exists())
    {
        const auto alone = s.run (program, { "--list-params" });
        EXPECT_NE (alone.exitCode, 0);
        EXPECT_NE (alone.err.find ("no Subkarn.clap found (beside this program, in ~/.clap or in /usr/lib/clap)"), std::string::npos) << alone.err;
    }

    const auto plugin = prefix.getChildFile ("lib/clap/Subkarn.clap");
    ASSERT_TRUE (plugin.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (pluginPath()).copyFileTo (plugin));
    const auto found = s.run (program, { "--list-params" });
    EXPECT_EQ (found.exitCode, 0) << found.err;
    EXPECT_NE (found.out.find ("--oct1"), std::string::npos) << found.out;
}
