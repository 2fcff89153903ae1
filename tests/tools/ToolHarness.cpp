/*
 * Runs the built tools in child processes inside a temporary folder and reads back what they
 * wrote, and makes, reads and measures audio for the tests. A Scratch makes the folder and a
 * "home" folder inside it when it is built. start forks a child that sends stdout and stderr to
 * files in that home, moves into the folder, points HOME and XDG_DATA_HOME at the home and, if
 * asked, caps file size before exec. run waits for the child and loads those two files into a
 * RunResult, and render puts the plugin argument in front. The destructor makes every file
 * writable again and deletes the folder.
 */
#include "tests/tools/ToolHarness.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace subkarn::tooltests
{
// Each path is fixed when the tests are built, through the macros given to the compiler.
std::string renderPath() { return SUBKARN_RENDER_PATH; }
std::string presetsToolPath() { return SUBKARN_PRESETS_PATH; }
std::string pluginPath() { return SUBKARN_CLAP_PATH; }
std::string installScriptPath() { return SUBKARN_INSTALL_SCRIPT; }
std::string buildFolder() { return SUBKARN_BUILD_FOLDER; }

int RunResult::stderrLines() const
{
    // A debug build's JUCE adds a line for each of its assertions (its WAV
    // writer asserts when the disk refuses the header): not the program's.
    static const std::string assertion = "JUCE Assertion failure in ";
    int lines = 0;
    size_t start = 0;
    // Only lines ending in a newline are counted, so trailing text with no final newline adds
    // nothing; a line counts unless it begins with the assertion prefix.
    for (auto end = err.find ('\n'); end != std::string::npos; start = end + 1, end = err.find ('\n', start))
        lines += err.compare (start, assertion.size(), assertion) == 0 ? 0 : 1;
    return lines;
}

Scratch::Scratch()
{
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; if it fails,
    // every test shares the fixed fallback folder.
    char pattern[] = "/tmp/subkarn-tools-XXXXXX";
    const auto* made = ::mkdtemp (pattern);
    dir = juce::File (made != nullptr ? juce::String (made) : juce::String ("/tmp/subkarn-tools-fallback"));
    home().createDirectory();
}

Scratch::~Scratch()
{
    // Tests may have made files unreadable; give them back first.
    for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        f.setReadOnly (false);
    dir.deleteRecursively();
}

std::vector<std::string> Scratch::listing() const
{
    std::vector<std::string> names;
    for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        if (! f.isAChildOf (home()) && f != home())
            names.push_back (f.getRelativePathFrom (dir).toStdString());
    std::sort (names.begin(), names.end());
    return names;
}

int Scratch::start (const std::string& program, const std::vector<std::string>& args) const
{
    const auto outPath = dir.getChildFile ("home/.stdout").getFullPathName().toStdString();
    const auto errPath = dir.getChildFile ("home/.stderr").getFullPathName().toStdString();
    const auto cwd = dir.getFullPathName().toStdString();
    const auto homePath = home().getFullPathName().toStdString();
    const auto dataPath = homePath + "/.local/share";

    std::vector<std::string> argvStrings { program };
    argvStrings.insert (argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into argvStrings, which must stay alive and unchanged until execv; the
    // forked child has its own copy of both.
    for (auto& s : argvStrings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    const auto pid = ::fork();
    if (pid == 0)
    {
        // Only the child reaches here; it opens the capture files itself so that each run starts
        // them empty.
        const auto out = ::open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (out, STDOUT_FILENO);
        ::dup2 (err, STDERR_FILENO);
        // The child exits with 126 if it cannot enter the folder, and with 127 below if execv
        // returns, that is, if the program could not be started.
        if (::chdir (cwd.c_str()) != 0)
            ::_exit (126);
        ::setenv ("HOME", homePath.c_str(), 1);
        ::setenv ("XDG_DATA_HOME", dataPath.c_str(), 1);
        if (fileSizeLimit > 0)
        {
            struct rlimit limit = {};
            ::getrlimit (RLIMIT_FSIZE, &limit);
            // Only the soft limit changes; the hard limit is kept as read, so a write past the cap
            // fails or the child is stopped by SIGXFSZ.
            limit.rlim_cur = static_cast<rlim_t> (fileSizeLimit);
            ::setrlimit (RLIMIT_FSIZE, &limit);
        }
        ::execv (program.c_str(), argv.data());
        ::_exit (127);
    }
    // This is -1 if fork failed, and run then leaves exitCode at -1.
    return static_cast<int> (pid);
}

RunResult Scratch::run (const std::string& program, const std::vector<std::string>& args) const
{
    const auto pid = start (program, args);
    RunResult r;
    int status = 0;
    if (pid > 0 && ::waitpid (pid, &status, 0) == pid)
        r.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    r.out = dir.getChildFile ("home/.stdout").loadFileAsString().toStdString();
    r.err = dir.getChildFile ("home/.stderr").loadFileAsString().toStdString();
    return r;
}

RunResult Scratch::render (const std::vector<std::string>& args) const
{
    std::vector<std::string> all { "--plugin", pluginPath() };
    all.insert (all.end(), args.begin(), args.end());
    return run (renderPath(), all);
}

void writeAudio (const juce::File& file, const Audio& audio, int bits)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (ext == ".ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else if (ext == ".aif" || ext == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    // Ogg takes quality index 4 and is always written at 16 bits; the other formats use the bits
    // passed in.
    const auto quality = ext == ".ogg" ? 4 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.channels.size()), ext == ".ogg" ? 16 : bits, {}, quality));
    if (writer == nullptr)
        return;
    // Once a writer exists it owns the stream, so ownership is handed over; if creation fails, the
    // unique_ptr still deletes the stream.
    stream.release();
    std::vector<const float*> ptrs;
    for (const auto& c : audio.channels)
        ptrs.push_back (c.data());
    // The sample count comes from the first channel, so every channel must be at least that long.
    writer->writeFromFloatArrays (ptrs.data(), static_cast<int> (ptrs.size()), static_cast<int> (audio.length()));
}

Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio a;
    if (reader == nullptr)
        return a;
    a.sampleRate = reader->sampleRate;
    const auto n = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), n);
    // The last two arguments make JUCE fill the left and right channels even when the file has
    // fewer channels than the buffer.
    reader->read (&buffer, 0, n, 0, true, true);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        a.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
    return a;
}

Audio sine (double hz, double seconds, double sampleRate, int channels, float amplitude)
{
    Audio a;
    a.sampleRate = sampleRate;
    // The length is truncated: 0.5 s at 48000 Hz gives 24000 samples.
    const auto n = static_cast<size_t> (seconds * sampleRate);
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hz * static_cast<double> (i) / sampleRate));
    // Every channel gets an identical copy of the same tone.
    a.channels.assign (static_cast<size_t> (channels), x);
    return a;
}

double levelDb (const std::vector<float>& x, double sampleRate, double hz, double fromSeconds, double toSeconds)
{
    const auto first = static_cast<size_t> (fromSeconds * sampleRate);
    const auto last = std::min (x.size(), static_cast<size_t> (toSeconds * sampleRate));
    // Spans shorter than two samples, or lying past the end, return -400 dB.
    if (last <= first + 1)
        return -400.0;
    const auto n = static_cast<double> (last - first);
    const auto w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        const auto k = static_cast<double> (i - first);
        const auto hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / n);
        re += static_cast<double> (x[i]) * hann * std::cos (w * k);
        im -= static_cast<double> (x[i]) * hann * std::sin (w * k);
        windowSum += hann;
    }
    // A Hann window sums to about n/2, so dividing twice the magnitude by that sum turns a sine of
    // amplitude A into A: 0.5 reads about -6.02 dB.
    const auto amplitude = 2.0 * std::sqrt (re * re + im * im) / windowSum;
    return 20.0 * std::log10 (std::max (amplitude, 1e-20));
}

double bandAmplitudeDb (const std::vector<float>& x, double sampleRate, double hz, double fromSeconds, double toSeconds)
{
    const auto first = static_cast<size_t> (fromSeconds * sampleRate);
    const auto last = std::min (x.size(), static_cast<size_t> (toSeconds * sampleRate));
    if (last <= first + 1)
        return -400.0;
    const auto n = last - first;
    int order = 1;
    // order becomes the smallest power of two at least n (never below 1): 24000 samples give order
    // 15, a size of 32768, and the frame is zero-padded beyond n.
    while ((size_t { 1 } << order) < n)
        ++order;
    const auto size = size_t { 1 } << order;
    juce::dsp::FFT fft (order);
    // JUCE's frequency-only transform needs a buffer twice the transform size and leaves the
    // magnitudes in its first half.
    std::vector<float> frame (2 * size, 0.0f);
    double windowPower = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * static_cast<double> (i) / static_cast<double> (n));
        frame[i] = static_cast<float> (static_cast<double> (x[first + i]) * w);
        windowPower += w * w;
    }
    fft.performFrequencyOnlyForwardTransform (frame.data());

    // Parseval: the bins of one side hold a quarter of a sine's A^2 times
    // the transform size and the window's power.
    const auto binHz = sampleRate / static_cast<double> (size);
    // For 1000 Hz at 48000 Hz with size 32768, binHz is about 1.465, so the band runs from bin 609
    // (890.9 Hz) to bin 766 (1122.5 Hz).
    const auto low = static_cast<size_t> (std::ceil (hz * std::pow (2.0, -1.0 / 6.0) / binHz));
    const auto high = static_cast<size_t> (std::floor (hz * std::pow (2.0, 1.0 / 6.0) / binHz));
    double sum = 0.0;
    // Bins at or above size / 2 lie past Nyquist, so the band stops there.
    for (auto b = low; b <= high && b < size / 2; ++b)
        sum += static_cast<double> (frame[b]) * static_cast<double> (frame[b]);
    // Inverting the Parseval relation gives A = sqrt(4 · sum / (size · windowPower)).
    const auto amplitude = std::sqrt (4.0 * sum / (static_cast<double> (size) * windowPower));
    return 20.0 * std::log10 (std::max (amplitude, 1e-20));
}

} // namespace subkarn::tooltests
