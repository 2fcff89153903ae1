// subkarn-render: renders audio files through the built Subkarn.clap, the
// same artefact a DAW loads, with our own small CLAP host. JUCE is used
// here for audio files and the picture only; the plug-in is reached through
// clap_entry alone.

#include "processor/HostStateRestore.h"
#include "services/documents/DocumentFiles.h"
#include "services/documents/FileNames.h"
#include "services/presets/PresetFiles.h"
#include "tools/clap-host/ClapHost.h"
#include "tools/render/CommandLine.h"
#include "tools/render/InputAudio.h"
#include "tools/render/OutputLevel.h"
#include "tools/render/PendingFile.h"
#include "tools/render/PluginParameters.h"
#include "tools/render/Spectrogram.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace subkarn::render
{
namespace
{
// CPU time of the whole process (every thread of the plug-in included).
double processCpuSeconds()
{
    // Reads the CPU clock of the whole process, so time spent in the plug-in's own threads counts
    // too; the result is seconds plus nanoseconds scaled to a fraction, and only differences
    // between two calls are used.
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double> (ts.tv_sec) + 1e-9 * static_cast<double> (ts.tv_nsec);
}

constexpr std::int64_t rampStepSamples = 32; // automation ramps are sent in steps this far apart
// The host's main-loop work (callbacks the plug-in asked for) runs once after every 64 processed
// blocks, not once per block.
constexpr std::int64_t mainLoopEveryBlocks = 64;

//==============================================================================
// Output formats by extension.
std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
{
    // The extension is lowercased first, so "take.WAV" and "take.wav" get the same format. A null
    // return is what checkOutputs treats as an extension it cannot write.
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (ext == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    if (ext == ".aif" || ext == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    return nullptr;
}

// Relative paths are resolved against the current working directory, so every check and every
// write in the run sees one and the same file for a given argument.
juce::File absolute (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

// When both paths exist, they are compared by device and inode, so a hard link or a symlink to the
// same file still counts as the same.
bool samePath (const std::string& a, const std::string& b)
{
    struct stat sa
    {
    }, sb {};
    if (::stat (a.c_str(), &sa) == 0 && ::stat (b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // If either file does not exist yet (a new output, for example), stat fails and the check
    // falls back to comparing the resolved names.
    return absolute (a) == absolute (b);
}

// Refuses early, before any rendering, so that a bad target does not cost a whole render. The file
// itself may or may not exist yet; only its folder must.
void checkWritableTarget (const std::string& path, const char* what)
{
    const auto file = absolute (path);
    if (file.isDirectory())
        throw Refusal (std::string (what) + " is a folder: " + path);
    if (! file.getParentDirectory().isDirectory())
        throw Refusal (std::string (what) + " folder does not exist: " + file.getParentDirectory().getFullPathName().toStdString());
}

// JUCE's files take their names for UTF-8: the bytes of another encoding
// ("Caf\xe9" from an old zip archive) would name some other file.
void checkPathsAreText (const Options& o)
{
    // Each path is paired with the option that named it, so the refusal can say which argument to
    // rename. Empty paths are checked too.
    const std::pair<const char*, const std::string*> paths[] = {
        { "input", &o.input },
        { "-o", &o.output },
        { "--spectrogram", &o.spectrogram },
        { "--plugin", &o.plugin },
        { "--preset", &o.preset },
        { "--load-state", &o.loadState },
        { "--save-state", &o.saveState },
    };
    for (const auto& [what, path] : paths)
        if (! quorvia::isUtf8 (*path))
            throw Refusal (std::string (what) + ": the path " + quorvia::printableBytes (*path)
                           + " is not UTF-8 text; rename it or link to it under a UTF-8 name");

    // If getcwd fails, for example because the path is longer than this buffer, the folder check
    // is skipped rather than refused.
    char cwd[4096];
    if (::getcwd (cwd, sizeof (cwd)) != nullptr && ! quorvia::isUtf8 (std::string (cwd)))
        throw Refusal ("the current folder " + quorvia::printableBytes (cwd) + " is not named in UTF-8; run from another folder");
}

void checkOutputs (const Options& o)
{
    // At least one file must be written, unless --bench is given, which renders only to time the
    // run.
    const bool writesSomething = ! o.output.empty() || ! o.spectrogram.empty() || ! o.saveState.empty();
    if (! o.bench && ! writesSomething)
        throw Refusal ("nothing to do: give -o OUTPUT, --spectrogram FILE.png, --save-state FILE or --bench");
    if (o.bench && ! o.output.empty())
        throw Refusal ("--bench renders without writing audio; leave out -o");
    if (! o.preset.empty() && ! o.loadState.empty())
        throw Refusal ("--preset and --load-state exclude each other");

    if (! o.output.empty())
    {
        const auto file = absolute (o.output);
        // The same extension test as formatFor, done here so that an unwritable name is refused
        // before the plug-in is even loaded.
        if (formatFor (file) == nullptr)
            throw Refusal ("cannot write " + o.output + ": the output must end in .wav, .flac, .aif or .aiff");
        // Float output forces 32 bits later in run, which only the WAV writer is asked for.
        if (o.floatOutput && file.getFileExtension().toLowerCase() != ".wav")
            throw Refusal ("--float needs a .wav output; FLAC and AIFF hold 16 or 24 bits");
        checkWritableTarget (o.output, "output");
    }
    if (! o.spectrogram.empty())
    {
        if (absolute (o.spectrogram).getFileExtension().toLowerCase() != ".png")
            throw Refusal ("--spectrogram writes a PNG: the file must end in .png");
        checkWritableTarget (o.spectrogram, "spectrogram");
    }
    if (! o.saveState.empty())
        checkWritableTarget (o.saveState, "state file");

    // Nothing may overwrite the input or another output of the same run.
    std::vector<std::pair<std::string, std::string>> named;
    // Only the paths actually given enter the list, so two empty options never compare equal.
    if (! o.input.empty())
        named.emplace_back ("input", o.input);
    if (! o.output.empty())
        named.emplace_back ("output", o.output);
    if (! o.spectrogram.empty())
        named.emplace_back ("spectrogram", o.spectrogram);
    if (! o.saveState.empty())
        named.emplace_back ("state file", o.saveState);
    if (! o.preset.empty())
        named.emplace_back ("preset", o.preset);
    if (! o.loadState.empty())
        named.emplace_back ("loaded state", o.loadState);
    // Every pair is compared once, with j always after i. With input, output and spectrogram
    // given, that is three comparisons, and the message names the later of the two options.
    for (size_t i = 0; i < named.size(); ++i)
        for (size_t j = i + 1; j < named.size(); ++j)
            if (samePath (named[i].second, named[j].second))
                throw Refusal ("the " + named[j].first + " is the same file as the " + named[i].first + ": "
                               + named[j].second);
}

//==============================================================================
// The plug-in that came with this renderer is found from where the renderer
// itself lies, so no build folder's path is kept in the program: bin/ and
// plugin/ in a build folder, bin/ and lib/clap/ in an installed prefix
// (/usr or /usr/local). After it, where CLAP hosts look: ~/.clap, then
// /usr/lib/clap.
std::string findPlugin (const Options& o)
{
    // An explicit --plugin is returned as given, without the search, once it is known to be a
    // readable file.
    if (! o.plugin.empty())
    {
        std::string why;
        if (! isReadableFile (o.plugin, why))
            throw Refusal ("plug-in not found: " + o.plugin);
        return o.plugin;
    }
    // The parent of the executable's folder. For a renderer at /usr/local/bin/subkarn-render this
    // is /usr/local, so /usr/local/lib/clap/Subkarn.clap is tried second.
    const auto prefix = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getParentDirectory().getParentDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Candidates are tried in this order, and the first one that exists as a file is used.
    for (const auto& candidate : { prefix.getChildFile ("plugin/Subkarn.clap"), prefix.getChildFile ("lib/clap/Subkarn.clap"),
                                   home.getChildFile (".clap/Subkarn.clap"), juce::File ("/usr/lib/clap/Subkarn.clap") })
        if (candidate.existsAsFile())
            return candidate.getFullPathName().toStdString();
    throw Refusal ("no Subkarn.clap found (beside this program, in ~/.clap or in /usr/lib/clap); give --plugin PATH");
}

// A state file is read no larger than the plug-in takes from a host: a
// huge file is refused by its size, not after reading it all.
std::vector<std::uint8_t> readStateFile (const std::string& path)
{
    std::string why;
    if (! isReadableFile (path, why))
        throw Refusal ("state file not found or unreadable: " + path);
    // readSmallFile is given the plug-in's own limit, so the size is known to fit before the block
    // reaches loadState.
    const auto block = quorvia::readSmallFile (absolute (path), subkarn::maxHostStateBytes);
    if (! block.has_value())
        throw Refusal ("not a Subkarn state (larger than " + std::to_string (subkarn::maxHostStateBytes >> 20)
                       + " MB, or unreadable): " + path);
    const auto* b = static_cast<const std::uint8_t*> (block->getData());
    return std::vector<std::uint8_t> (b, b + block->getSize());
}

// A ".qvp" preset becomes the host state the plug-in takes: the wrapper of
// magic "VC2!", little-endian length, the document on one line, a zero byte.
// The file goes through the plug-in's own screening (size, depth, the XML
// constructs JUCE's parser mishandles) before anything parses it.
std::vector<std::uint8_t> presetAsHostState (const std::string& path)
{
    std::string why;
    if (! isReadableFile (path, why))
        throw Refusal ("preset not found or unreadable: " + path);
    // A null element means the preset screening or parsing failed, and the file is refused as not
    // a preset.
    const auto element = quorvia::readPresetDocument (absolute (path));
    if (element == nullptr)
        throw Refusal ("not a Subkarn preset: " + path);

    const auto line = element->toString (juce::XmlElement::TextFormat().singleLine());
    const auto* utf8 = line.toRawUTF8();
    // The length is the document's UTF-8 byte count, not its character count, because the bytes
    // that follow are raw UTF-8.
    const auto n = static_cast<std::uint32_t> (line.getNumBytesAsUTF8());
    std::vector<std::uint8_t> state;
    // Both 32-bit words are written low byte first (shifts 0, 8, 16, 24). For a 300-byte document
    // the length word becomes the bytes 2C 01 00 00. The state size is always 8 + n + 1.
    for (std::uint32_t word : { 0x21324356u, n })
        for (int shift = 0; shift < 32; shift += 8)
            state.push_back (static_cast<std::uint8_t> ((word >> shift) & 0xffu));
    state.insert (state.end(), utf8, utf8 + n);
    state.push_back (0);
    return state;
}

//==============================================================================
// Automation: seconds:value points, linear between them.
struct Automation
{
    // Points into PluginParameters' list and is not owned. It is never null after parseAutomation
    // returns.
    const Parameter* parameter = nullptr;
    // Times are already in samples, and parseAutomation keeps them in non-decreasing order, which
    // valueAt relies on.
    std::vector<std::pair<std::int64_t, double>> points; // sample, normalised value
    // The last normalised value sent to the plug-in. It starts at the first point's value, which
    // run also sends in the initial flush, so that value is not sent again.
    double lastSent = 0.0;

    // Needs at least one point. Before the first point it holds the first value, and past the last
    // point it holds the last. Otherwise it takes the first segment whose end lies after s.
    double valueAt (std::int64_t s) const
    {
        if (s <= points.front().first)
            return points.front().second;
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto& a = points[i];
            const auto& b = points[i + 1];
            if (s >= b.first)
                continue;
            // Stepped parameters keep the earlier point's value until the next point's sample,
            // with no ramp between them.
            if (parameter->stepped)
                return a.second;
            // Linear position within the segment. With points at samples 0 and 48000 and s =
            // 12000, t = 0.25, and values 0.2 to 0.6 give 0.3.
            const auto t = static_cast<double> (s - a.first) / static_cast<double> (b.first - a.first);
            const auto v = a.second + t * (b.second - a.second);
            if (parameter->circuit)
                return PluginParameters::circuitValue (static_cast<int> (std::lround (v / PluginParameters::circuitValue (1))));
            return v;
        }
        return points.back().second;
    }
};

Automation parseAutomation (const AutomationSetting& a, const PluginParameters& params, double sampleRate)
{
    const auto option = "--automate " + a.name;
    Automation out;
    out.parameter = params.find (a.name);
    if (out.parameter == nullptr)
        throw Refusal (option + ": no parameter called '" + a.name + "' (see --list-params)");
    // Automating HQ is refused, because the render fixes its latency once, before the audio
    // starts.
    if (out.parameter->stepped && simplifiedName (out.parameter->name) == "hq")
        throw Refusal (option + ": HQ changes the plug-in's latency and cannot be automated in a render");

    double previous = 0.0;
    // Tokens are split on commas, and quoted text is kept whole.
    for (const auto& token : juce::StringArray::fromTokens (juce::String (a.points), ",", "\""))
    {
        const auto colon = token.indexOfChar (':');
        const auto timeText = token.substring (0, colon).trim();
        const auto valueText = token.substring (colon + 1).trim();
        // Only digits and dots are allowed in the time, so negative times and signs are refused
        // here. A token with no colon is refused as well.
        if (colon < 0 || timeText.isEmpty() || ! timeText.containsOnly ("0123456789."))
            throw Refusal (option + ": '" + token.toStdString() + "' is not seconds:value");
        const auto seconds = timeText.getDoubleValue();
        // Equal times are allowed, which lets a value jump at one instant.
        if (seconds < previous)
            throw Refusal (option + ": the times must not go backwards (" + token.toStdString() + ")");
        previous = seconds;
        // Seconds are rounded to the nearest sample: 1.5 s at 44100 Hz is sample 66150. The value
        // is normalised by params, which also refuses values out of range.
        out.points.emplace_back (static_cast<std::int64_t> (std::llround (seconds * sampleRate)),
                                 params.normalise (*out.parameter, valueText.toStdString(), option));
    }
    if (out.points.empty())
        throw Refusal (option + ": no points given");
    out.lastSent = out.points.front().second;
    return out;
}

// Parameter events for the block that starts at `blockStart`.
std::vector<host::ParamChange> automationEvents (std::vector<Automation>& automations, std::int64_t blockStart, int frames)
{
    std::vector<host::ParamChange> events;
    const auto blockEnd = blockStart + frames;
    for (auto& a : automations)
    {
        std::vector<std::int64_t> positions;
        // Rounds blockStart up to the next multiple of 32. For blockStart 100 and 64 frames, the
        // positions are 128 and 160, with 164 as the block's end.
        for (auto p = (blockStart + rampStepSamples - 1) / rampStepSamples * rampStepSamples; p < blockEnd; p += rampStepSamples)
            positions.push_back (p);
        // The exact sample of each point inside the block is added as well, so a corner in the
        // ramp lands where it was asked for and not on the grid.
        for (const auto& point : a.points)
            if (point.first >= blockStart && point.first < blockEnd)
                positions.push_back (point.first);
        std::sort (positions.begin(), positions.end());

        for (auto p : positions)
        {
            const auto v = a.valueAt (p);
            // A value equal to the last one sent is skipped. A flat stretch therefore sends
            // nothing, and a position that is both a grid step and a point is sent only once.
            if (v == a.lastSent)
                continue;
            a.lastSent = v;
            // Event times are offsets within the block, which is how the plug-in's process call
            // takes them.
            events.push_back ({ static_cast<std::uint32_t> (p - blockStart), a.parameter->id, v });
        }
    }
    // A stable sort keeps each parameter's events in order at equal times, while events of
    // different parameters are merged into one ascending list.
    std::stable_sort (events.begin(), events.end(), [] (const auto& x, const auto& y) { return x.time < y.time; });
    return events;
}

//==============================================================================
class ProgressBar
{
public:
    // The bar is drawn only when stderr is a terminal, so redirected logs get no carriage-return
    // noise.
    ProgressBar() : enabled (::isatty (STDERR_FILENO) == 1) {}
    // Calling finish here clears the line even when an exception leaves the render loop.
    ~ProgressBar() { finish(); }

    void update (double fraction)
    {
        if (! enabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The first update always draws. Later ones are dropped if they come within 100 ms of the
        // last drawn one.
        if (shown && now - last < std::chrono::milliseconds (100))
            return;
        last = now;
        shown = true;
        constexpr int width = 40;
        // At 0.5 done, 20 of the 40 cells are '#' and the rest '-'. The percentage is truncated,
        // not rounded.
        const auto filled = static_cast<int> (fraction * width);
        std::string bar (static_cast<size_t> (filled), '#');
        bar.append (static_cast<size_t> (width - filled), '-');
        std::fprintf (stderr, "\rrendering [%s] %3d%%", bar.c_str(), static_cast<int> (fraction * 100.0));
        std::fflush (stderr);
    }

    void finish()
    {
        // Overwrites the bar with 60 spaces and returns the cursor, so the following messages
        // start on a clean line.
        if (enabled && shown)
            std::fprintf (stderr, "\r%60s\r", "");
        shown = false;
    }

private:
    const bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point last {};
};

//==============================================================================
struct Interrupted
{
};

// Written only by onInterrupt and polled by the render loop once per block, so a first signal
// stops the loop at the next block boundary.
volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void onInterrupt (int)
{
    // The second signal does not wait for the loop. _exit skips destructors and atexit handlers,
    // which is why pending files are removed here first.
    if (interruptRequested != 0)
    {
        // Asked twice: stop at once, still without leaving a half file.
        PendingFile::removeAllFromSignalHandler();
        ::_exit (130);
    }
    // The first signal only sets the flag, so the render can unwind normally through its
    // destructors.
    interruptRequested = 1;
}

void installInterruptHandlers()
{
    // The same handler serves SIGINT, SIGTERM and SIGHUP, and it blocks no extra signals while it
    // runs.
    struct sigaction action = {};
    action.sa_handler = &onInterrupt;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGINT, &action, nullptr);
    ::sigaction (SIGTERM, &action, nullptr);
    ::sigaction (SIGHUP, &action, nullptr);

    // A file-size limit (ulimit -f) then fails the write with "File too
    // large", which the render reports, instead of killing the process
    // with a partial file left behind.
    struct sigaction ignore = {};
    // With SIGXFSZ ignored, a write past the limit fails with an error and does not end the
    // process.
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    ::sigaction (SIGXFSZ, &ignore, nullptr);
}

// Prints one row per parameter, with columns padded by printf widths. Longer texts push the
// following columns to the right.
void listParameters (const PluginParameters& params)
{
    std::printf ("%-28s %-14s %-22s %s\n", "option", "name", "range", "now");
    for (const auto& p : params.all())
    {
        std::string option = "--";
        // The option name is built from the parameter name, lowercased, with spaces turned into
        // dashes; "Dry Level" would show as --dry-level.
        for (auto c : p.name)
            option += c == ' ' ? '-' : static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        std::string range;
        if (p.circuit)
            range = "circuit name";
        else if (p.stepped)
            range = "on | off";
        else
            range = juce::String (p.realMinimum, 0).toStdString() + " to " + juce::String (p.realMaximum, 0).toStdString()
                    + (p.unit.empty() ? "" : " " + p.unit);
        if (p.circuit)
            option += " (--circuit)";
        std::printf ("%-28s %-14s %-22s %s\n", option.c_str(), p.name.c_str(), range.c_str(),
                     params.instance().valueText (p.id, params.instance().value (p.id)).c_str());
    }
}

// Builds the output spectrogram's title. It lists only the circuit and the parameters keyed hq,
// dry, oct1 and oct2, in the order params lists them.
std::string describeSettings (const PluginParameters& params)
{
    std::string text = "OUTPUT: SUBKARN";
    for (const auto& p : params.all())
    {
        const auto key = simplifiedName (p.name);
        if (p.circuit || key == "hq" || key == "dry" || key == "oct1" || key == "oct2")
            text += ", " + (p.circuit ? std::string() : p.name + " ") + params.instance().valueText (p.id, params.instance().value (p.id));
    }
    return text;
}

//==============================================================================
int run (const std::vector<std::string>& args)
{
    // Options are parsed in full before anything else happens. Help returns at once, before paths
    // are checked or the plug-in is loaded.
    const auto o = parseCommandLine (args);
    if (o.help)
    {
        std::fputs (usageText().c_str(), stdout);
        return 0;
    }
    checkPathsAreText (o);
    // Listing parameters needs no outputs, so the output checks and opening the input are both
    // skipped for it.
    if (! o.listParameters)
        checkOutputs (o);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto source = o.listParameters ? Source {} : openSource (o, formats);

    // The plug-in, driven the way a DAW drives it.
    std::string error;
    const auto pluginPath = findPlugin (o);
    auto library = host::PluginLibrary::open (pluginPath, error);
    if (library == nullptr)
        throw Refusal (error);
    // Only the factory's first plug-in is used, so an empty factory is refused here.
    if (library->factory()->get_plugin_count (library->factory()) == 0)
        throw Refusal (pluginPath + " holds no plug-in");
    const auto* descriptor = library->factory()->get_plugin_descriptor (library->factory(), 0);
    host::Host host;
    host::Instance instance (*library, host, descriptor->id);
    if (! instance.valid())
        throw Refusal ("the plug-in in " + pluginPath + " would not start");

    PluginParameters params (instance);
    if (o.listParameters)
    {
        listParameters (params);
        return 0;
    }

    // Config id 1 is chosen for mono sources and 0 for everything else. The channel counts are
    // then read back, so the choice is verified and not assumed.
    const auto configId = source.channels == 1 ? clap_id { 1 } : clap_id { 0 }; // "Mono" : "Stereo"
    if (! instance.selectPortsConfig (configId)
        || instance.channelCount (true) != static_cast<std::uint32_t> (source.channels)
        || instance.channelCount (false) != static_cast<std::uint32_t> (source.channels))
        throw Refusal ("the plug-in does not take " + std::string (source.channels == 1 ? "mono" : "stereo") + " audio");
    // The offline render mode is requested only if the plug-in offers the render extension.
    // Otherwise it runs in its default mode.
    if (auto* render = instance.extension<clap_plugin_render_t> (CLAP_EXT_RENDER))
        render->set (instance.get(), CLAP_RENDER_OFFLINE);

    // Every value is checked before anything is loaded or written.
    std::vector<host::ParamChange> initial;
    // All command-line values are normalised and checked before any state is loaded. An unknown
    // name refuses the run, with a hint added only for --param options.
    for (const auto& s : o.parameters)
    {
        const auto* p = params.find (s.name);
        if (p == nullptr)
            throw Refusal ("unknown option " + s.option + (s.option.rfind ("--param", 0) == 0 ? " (see --list-params)" : ""));
        initial.push_back ({ 0, p->id, params.normalise (*p, s.value, s.option) });
    }
    std::vector<Automation> automations;
    for (const auto& a : o.automations)
    {
        automations.push_back (parseAutomation (a, params, source.sampleRate));
        // Each automation's first value joins the initial changes, which matches the lastSent that
        // automationEvents starts from.
        initial.push_back ({ 0, automations.back().parameter->id, automations.back().lastSent });
    }

    // A fresh instance replaces values set before its first activation with
    // its defaults unless a state was restored first, as a host project
    // does; so there is always a state: the one asked for, or its own.
    std::vector<std::uint8_t> state;
    if (! o.preset.empty())
        state = presetAsHostState (o.preset);
    else if (! o.loadState.empty())
        state = readStateFile (o.loadState);
    else if (! instance.saveState (state))
        throw Refusal ("the plug-in would not give its state");
    // The state is always loaded, even when it is the instance's own, so the values flushed next
    // are not replaced by defaults at activation.
    if (! instance.loadState (state))
        throw Refusal ("not a Subkarn state: " + (o.loadState.empty() ? o.preset : o.loadState));

    // The initial values go in after the state, so that command-line settings win over the preset
    // or the loaded state.
    instance.flush (initial);
    host.runMainLoopOnce (instance.get());

    const auto blockSize = static_cast<std::uint32_t> (o.blockSize);
    // Activated with 1 as the minimum and blockSize as the maximum frame count, which matches the
    // blocks the loop sends.
    if (! instance.activate (source.sampleRate, 1, blockSize))
        throw Refusal ("the plug-in would not start at " + std::to_string (static_cast<int> (source.sampleRate)) + " Hz");

    // The plug-in settles its latency (HQ) in its first block and then asks
    // for a restart; a block of silence does that before the audio starts,
    // and the restart is handled the way a host does.
    std::vector<std::vector<float>> io (static_cast<size_t> (source.channels), std::vector<float> (blockSize, 0.0f));
    // The silence block is processed in place in io. Its output is thrown away, since the loop
    // zeroes io before each block.
    instance.process (io, 0, blockSize);
    host.runMainLoopOnce (instance.get());
    // Any restart or latency report from that first block leads to a fresh activation, and both
    // counters are reset first so later reports are not counted twice.
    if (host.restartRequests > 0 || host.latencyChanges > 0)
    {
        instance.deactivate();
        host.restartRequests = 0;
        host.latencyChanges = 0;
        if (! instance.activate (source.sampleRate, 1, blockSize))
            throw Refusal ("the plug-in would not restart");
    }
    // Read only after the possible restart, so it is the latency the render will actually see.
    const auto latency = static_cast<std::int64_t> (instance.latency());

    // Every output is written in full and checked before any of them takes
    // its name: a run that fails leaves nothing behind.
    std::vector<std::unique_ptr<PendingFile>> finished;
    // All files are committed before any "wrote" line is printed, so the messages appear only once
    // every output is in place.
    const auto commitAll = [&finished] {
        for (auto& file : finished)
            file->commit();
        for (auto& file : finished)
            std::printf ("wrote %s\n", file->target().getFullPathName().toRawUTF8());
    };

    // The state is saved after activation and the initial values, so it holds the settings the
    // render used.
    if (! o.saveState.empty())
    {
        std::vector<std::uint8_t> bytes;
        if (! instance.saveState (bytes))
            throw Refusal ("the plug-in would not give its state");
        finished.push_back (std::make_unique<PendingFile> (absolute (o.saveState)));
        finished.back()->write (bytes.data(), bytes.size());
    }
    // A run with only --save-state ends here, without rendering.
    if (o.output.empty() && o.spectrogram.empty() && ! o.bench)
    {
        commitAll();
        return 0;
    }

    // Output file, written under a temporary name until complete.
    std::unique_ptr<PendingFile> audioFile;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (! o.output.empty())
    {
        const auto target = absolute (o.output);
        audioFile = std::make_unique<PendingFile> (target);
        auto stream = audioFile->openStream();
        // Float output always writes 32 bits. Otherwise the bit depth comes from the options.
        const auto bits = o.floatOutput ? 32 : o.bits;
        writer.reset (formatFor (target)->createWriterFor (stream.get(), source.sampleRate,
                                                           static_cast<unsigned int> (source.channels), bits, {}, 0));
        if (writer == nullptr)
            throw Refusal ("cannot write " + std::to_string (bits) + "-bit " + target.getFileExtension().substring (1).toStdString()
                           + " at " + std::to_string (static_cast<int> (source.sampleRate)) + " Hz: " + o.output);
        // Released only after the writer was created, so on the refusal path the stream is still
        // owned by this unique_ptr.
        stream.release(); // the writer owns it now
    }

    const bool picture = ! o.spectrogram.empty();
    std::vector<float> inputMono, outputMono;
    if (picture)
    {
        // Each mono buffer ends with exactly source.length samples: the input through fromInput,
        // and the output through total minus the skipped latency.
        inputMono.reserve (static_cast<size_t> (source.length));
        outputMono.reserve (static_cast<size_t> (source.length));
    }

    // The output is the plug-in's output `latency` samples later: that many
    // are dropped at the start and as many of silence flushed at the end.
    ProgressBar progress;
    OutputLevel level;
    // For a 1000-sample source with 64 samples of latency, the loop processes 1064 samples, and
    // the last 64 carry zeros in.
    const auto total = source.length + latency;
    std::vector<const float*> outputs (static_cast<size_t> (source.channels));
    std::vector<float*> inputs (static_cast<size_t> (source.channels));
    std::int64_t processed = 0, blocks = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto cpuAtStart = processCpuSeconds();

    while (processed < total)
    {
        // The flag is checked once per block, so an interrupt takes effect within one block.
        if (interruptRequested != 0)
            throw Interrupted {};

        const auto frames = static_cast<int> (std::min<std::int64_t> (blockSize, total - processed));
        // The part of the block that comes from the file. With length 1000, processed 768 and
        // blocks of 256, frames = 256 and fromInput = 232, and the remaining 24 stay zero.
        const auto fromInput = static_cast<int> (std::clamp<std::int64_t> (source.length - processed, 0, frames));
        for (size_t c = 0; c < io.size(); ++c)
        {
            // The buffers are zeroed every block because process writes in place, and stale output
            // must not be fed back as input.
            std::fill (io[c].begin(), io[c].end(), 0.0f);
            inputs[c] = io[c].data();
        }
        if (fromInput > 0)
            source.read (processed, fromInput, inputs.data());
        if (picture)
            for (int i = 0; i < fromInput; ++i)
            {
                // Channels are averaged, so a stereo signal is drawn at the same level as a mono
                // one.
                float sum = 0.0f;
                for (const auto& ch : io)
                    sum += ch[static_cast<size_t> (i)];
                inputMono.push_back (sum / static_cast<float> (io.size()));
            }

        const auto events = automationEvents (automations, processed, frames);
        if (instance.process (io, 0, static_cast<std::uint32_t> (frames), events) == CLAP_PROCESS_ERROR)
            throw Refusal ("the plug-in failed to process a block");

        // Samples still inside the latency are dropped. With latency 64 and blocks of 256, the
        // first block skips 64 and keeps 192, and later blocks skip none.
        const auto skip = static_cast<int> (std::clamp<std::int64_t> (latency - processed, 0, frames));
        const auto count = frames - skip;
        if (count > 0)
        {
            for (size_t c = 0; c < io.size(); ++c)
                outputs[c] = io[c].data() + skip;
            if (writer != nullptr)
            {
                // The writer reports only success or failure, so the pending file's own recorded
                // failure is preferred as the message.
                if (! writer->writeFromFloatArrays (outputs.data(), source.channels, count))
                    throw Refusal ("cannot write " + o.output + ": "
                                   + (audioFile->failure().empty() ? std::string ("the audio writer failed") : audioFile->failure()));
                // The level is measured only when audio is written, since its report is printed
                // for the output file.
                level.add (outputs.data(), source.channels, count);
            }
            if (picture)
                for (int i = skip; i < frames; ++i)
                {
                    float sum = 0.0f;
                    for (const auto& ch : io)
                        sum += ch[static_cast<size_t> (i)];
                    outputMono.push_back (sum / static_cast<float> (io.size()));
                }
        }

        processed += frames;
        if (o.pace > 0.0 && ! o.bench)
        {
            // Real time or a multiple of it, as a live host would give.
            const auto due = started + std::chrono::duration<double> (static_cast<double> (processed) / source.sampleRate / o.pace);
            std::this_thread::sleep_until (std::chrono::time_point_cast<std::chrono::steady_clock::duration> (due));
        }
        if (++blocks % mainLoopEveryBlocks == 0)
            host.runMainLoopOnce (instance.get());
        progress.update (static_cast<double> (processed) / static_cast<double> (total));
    }
    // Wall time and CPU time are measured over the block loop only, not over loading or writing.
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    const auto cpu = processCpuSeconds() - cpuAtStart;
    progress.finish();

    if (writer != nullptr)
    {
        writer.reset(); // completes the file's header, then closes (and checks) the file
        // The header and the close can fail after every block wrote fine, so the failure is
        // checked again here.
        if (! audioFile->failure().empty())
            throw Refusal ("cannot write " + o.output + ": " + audioFile->failure());
        finished.push_back (std::move (audioFile));
    }

    if (picture)
    {
        const auto image = drawSpectrograms (inputMono, outputMono, source.sampleRate, source.title, describeSettings (params));
        auto file = std::make_unique<PendingFile> (absolute (o.spectrogram));
        {
            // JUCE's PNG writer does not look at its stream's errors; the
            // stream keeps them.
            auto stream = file->openStream();
            const bool encoded = juce::PNGImageFormat().writeImageToStream (image, *stream);
            // The stream is closed before its failure is read, so errors from flushing and closing
            // are included in the check.
            stream.reset();
            if (! file->failure().empty())
                throw Refusal ("cannot write " + o.spectrogram + ": " + file->failure());
            if (! encoded)
                throw Refusal ("cannot write " + o.spectrogram + ": the picture could not be encoded");
        }
        finished.push_back (std::move (file));
    }

    commitAll();
    if (! o.output.empty())
    {
        // The output gain is looked up by the key "ogain". If it is absent, the report gets an
        // empty text instead of a value.
        const auto gain = params.find ("ogain");
        const auto report = level.report (o.output, o.floatOutput,
                                          gain != nullptr ? params.instance().valueText (gain->id, params.instance().value (gain->id)) : std::string());
        if (! report.empty())
            std::fprintf (stderr, "subkarn-render: %s\n", report.c_str());
    }

    if (o.bench)
    {
        // Speed is measured against the source's length and not against total, so the latency tail
        // is not counted as audio. Ten seconds rendered in 0.5 s reads as 20.0x, and 0.8 s of CPU
        // in that time as 1.60 cores.
        const auto seconds = static_cast<double> (source.length) / source.sampleRate;
        std::printf ("%.2f s of %s %d Hz audio in %.3f s: %.1fx realtime, %.3f s CPU (%.2f cores) (block %d, latency %lld)\n",
                     seconds, source.channels == 1 ? "mono" : "stereo", static_cast<int> (source.sampleRate), elapsed,
                     elapsed > 0.0 ? seconds / elapsed : 0.0, cpu, elapsed > 0.0 ? cpu / elapsed : 0.0, o.blockSize,
                     static_cast<long long> (latency));
    }
    return 0;
}
} // namespace
} // namespace subkarn::render

// Signal handlers are installed before anything else, so an interrupt during parsing or loading is
// also caught.
int main (int argc, char** argv)
{
    using namespace subkarn::render;
    installInterruptHandlers();
    // JUCE's caches (the typefaces of the spectrogram's labels) go before
    // the program's statics, whichever way the program ends.
    struct JuceCachesGo
    {
        // Declared before the try block, so its destructor runs after run has returned or its
        // exception has been caught, but before the program's statics are destroyed.
        ~JuceCachesGo() { juce::DeletedAtShutdown::deleteAll(); }
    } juceCachesGo;
    // The program's own name is dropped, so args holds only the options and paths.
    std::vector<std::string> args (argv + 1, argv + argc);
    try
    {
        return run (args);
    }
    catch (const Refusal& r)
    {
        // Every refusal ends with exit status 2 and one line on stderr.
        std::fprintf (stderr, "subkarn-render: %s\n", r.what());
        return 2;
    }
    catch (const Interrupted&)
    {
        std::fprintf (stderr, "subkarn-render: interrupted; nothing was written\n");
        // 130 is the status of an interrupted run, the same one onInterrupt gives when it exits at
        // once.
        return 130;
    }
}
