/*
 * Opens the audio a render reads: the demo riff when no input is named, otherwise a checked file.
 * The file goes to each registered format that claims its extension until one yields a reader. The
 * reader's stream is wrapped so its seeks are recorded, which for WAV and AIFF reveals where the
 * audio data starts. A header promising more frames than the file holds then shortens the source's
 * length. Source::read serves samples from the reader or the demo buffer.
 */
#include "tools/render/InputAudio.h"

#include "tools/render/DemoRiff.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace subkarn::render
{
namespace
{
// Passes everything through and remembers where the reader last asked to
// read from: for WAV and AIFF, reading the first sample seeks to the start
// of the audio data, which JUCE's readers do not otherwise tell.
class SeekWatch final : public juce::InputStream
{
public:
    explicit SeekWatch (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* destination, int bytes) override { return source->read (destination, bytes); }
    juce::int64 getPosition() override { return source->getPosition(); }
    // The position is recorded before forwarding, so even a seek the source refuses is noted.
    bool setPosition (juce::int64 position) override
    {
        lastSeek = position;
        return source->setPosition (position);
    }

    // -1 means no seek since the last reset; framesInFile resets it before probing.
    juce::int64 lastSeek = -1;

private:
    std::unique_ptr<juce::InputStream> source;
};

// For example, 96000 samples at 48000 Hz gives "2.00 s".
std::string seconds (std::int64_t samples, double sampleRate)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f s", static_cast<double> (samples) / sampleRate);
    return text;
}

// How many whole frames the file really holds after the audio data's
// start, for the formats that store samples uncompressed; -1 when that
// cannot be told.
std::int64_t framesInFile (juce::AudioFormatReader& reader, SeekWatch& watch, const juce::File& file)
{
    const auto format = reader.getFormatName();
    // For example, stereo 24-bit gives 2 × 24 / 8 = 6 bytes per frame.
    const auto bytesPerFrame = static_cast<juce::int64> (reader.numChannels) * static_cast<juce::int64> (reader.bitsPerSample) / 8;
    if ((format != "WAV file" && format != "AIFF file") || bytesPerFrame <= 0)
        return -1;

    // The reset keeps a seek made while opening the reader from being taken as the data start.
    watch.lastSeek = -1;
    juce::AudioBuffer<float> first (static_cast<int> (reader.numChannels), 1);
    // Reading sample 0 makes the reader seek to the start of the audio data, and the watch records
    // that offset.
    reader.read (&first, 0, 1, 0, true, true);
    const auto dataStart = watch.lastSeek;
    const auto fileSize = file.getSize();
    if (dataStart < 0)
        return -1;
    // For example, a 1,000,044-byte file with data at 44 and 6-byte frames holds 1,000,000 / 6 =
    // 166666 whole frames; a partial trailing frame is dropped. A file ending at or before the
    // data start holds 0.
    return fileSize > dataStart ? (fileSize - dataStart) / bytesPerFrame : 0;
}
} // namespace

// The caller must keep start + count within length. The demo path fills only destination[0],
// because the demo is mono.
void Source::read (std::int64_t start, int count, float* const* destination) const
{
    if (reader != nullptr)
        reader->read (destination, channels, start, count);
    else
        std::copy_n (demo.begin() + static_cast<std::ptrdiff_t> (start), count, destination[0]);
}

// Stat runs first so a missing path is told apart. The folder test runs before access, which would
// otherwise pass for a readable folder.
bool isReadableFile (const std::string& path, std::string& why)
{
    struct stat st = {};
    if (::stat (path.c_str(), &st) != 0)
    {
        why = "input not found: " + path;
        return false;
    }
    if (S_ISDIR (st.st_mode))
    {
        why = "input is a folder, not an audio file: " + path;
        return false;
    }
    if (::access (path.c_str(), R_OK) != 0)
    {
        why = "cannot read input (permission denied): " + path;
        return false;
    }
    return true;
}

Source openSource (const Options& o, juce::AudioFormatManager& formats)
{
    Source s;
    if (o.input.empty())
    {
        s.demo = makeDemoRiff();
        s.sampleRate = demoSampleRate;
        s.channels = 1;
        s.length = static_cast<std::int64_t> (s.demo.size());
        s.title = "INPUT: DEMO RIFF";
        return s;
    }

    std::string why;
    if (! isReadableFile (o.input, why))
        throw Refusal (why);
    // A relative path is taken from the current working directory.
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (o.input));

    // As JUCE's own createReaderFor (File) chooses: the formats that take
    // the file's extension, in turn.
    SeekWatch* watch = nullptr;
    for (int i = 0; i < formats.getNumKnownFormats() && s.reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;
        auto in = file.createInputStream();
        if (in == nullptr)
            continue;
        auto watched = std::make_unique<SeekWatch> (std::move (in));
        // The stream is not handed over on failure, so the unique_ptr deletes it at the end of
        // this pass. On success it is released, and the reader owns it.
        s.reader.reset (format->createReaderFor (watched.get(), false));
        if (s.reader != nullptr)
            watch = watched.release(); // the reader owns it now
    }
    if (s.reader == nullptr)
        throw Refusal ("cannot read " + o.input + ": not a WAV, FLAC, AIFF or Ogg Vorbis file, or damaged");
    if (s.reader->numChannels != 1 && s.reader->numChannels != 2)
        throw Refusal (o.input + " has " + std::to_string (s.reader->numChannels)
                       + " channels; Subkarn renders mono or stereo");
    // Rates outside 8 kHz to 768 kHz are refused.
    if (s.reader->sampleRate < 8000.0 || s.reader->sampleRate > 768000.0)
        throw Refusal (o.input + " has an unusable sample rate (" + std::to_string (s.reader->sampleRate) + " Hz)");
    if (s.reader->lengthInSamples <= 0)
        throw Refusal (o.input + " holds no audio");

    s.sampleRate = s.reader->sampleRate;
    s.channels = static_cast<int> (s.reader->numChannels);
    s.length = s.reader->lengthInSamples;

    // watch is set whenever reader is, so the dereference follows the checks above. Formats other
    // than WAV and AIFF give -1 and keep the header's length.
    const auto held = framesInFile (*s.reader, *watch, file);
    if (held == 0)
        throw Refusal (o.input + " holds no audio: its header promises " + std::to_string (s.length)
                       + " samples, but the file ends before the first");
    // Length is only ever shortened. A file holding more than its header states keeps the header's
    // count.
    if (held > 0 && held < s.length)
    {
        std::fprintf (stderr, "subkarn-render: %s is cut short: its header promises %lld samples (%s), the file holds %lld (%s); rendering those\n",
                      o.input.c_str(), static_cast<long long> (s.length), seconds (s.length, s.sampleRate).c_str(),
                      static_cast<long long> (held), seconds (held, s.sampleRate).c_str());
        s.length = held;
    }

    s.title = "INPUT: " + file.getFileName().toStdString();
    return s;
}
} // namespace subkarn::render
