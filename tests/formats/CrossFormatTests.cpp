// One code base, three formats: the same input and settings render the same
// samples through the CLAP, VST3 and LV2 builds, the same latency is
// reported, and a state saved by one format restores in the others.

#include "tests/formats/FormatHosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace subkarn::formats;

namespace
{
constexpr double sampleRate = 48000.0;

float circuit (int index) { return static_cast<float> (index) / 24.0f; }

// A bass line: four notes with harmonics and a pluck envelope; the second
// channel plays it softer and a fifth up, so the channels differ.
std::vector<std::vector<float>> bassLine (int channels, int frames)
{
    const double notes[] = { 41.2, 55.0, 73.4, 61.7 };
    std::vector<std::vector<float>> io (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (frames)));
    const int noteLength = frames / 4;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const double f = notes[(i / noteLength) % 4] * (c == 0 ? 1.0 : 1.5);
            const double t = (i % noteLength) / sampleRate;
            double s = 0.0;
            for (int k = 1; k <= 6; ++k)
                s += std::sin (2.0 * M_PI * f * k * t) / k;
            const double envelope = (1.0 - std::exp (-t * 400.0)) * std::exp (-t * 2.5);
            io[static_cast<size_t> (c)][static_cast<size_t> (i)] = static_cast<float> ((c == 0 ? 0.4 : 0.3) * envelope * s);
        }
    return io;
}

// A state document as a host would restore it: every parameter, and HQ
// through the host-only attribute.
juce::MemoryBlock stateWith (const std::vector<Setting>& settings)
{
    juce::XmlElement document ("Subkarn_Preset");
    document.setAttribute ("presetName", "cross-format");
    for (const auto& s : settings)
    {
        const auto expected = std::find_if (expectedParameters.begin(), expectedParameters.end(),
                                            [&] (const auto& e) { return std::strcmp (e.identifier, s.identifier) == 0; });
        if (std::strcmp (s.identifier, "HQ") == 0)
            document.setAttribute ("isHQ", static_cast<double> (s.value));
        else
            document.setAttribute (juce::String (expected->name).removeCharacters (" "), static_cast<double> (s.value));
    }
    return pluginStateFor (document);
}

struct RenderCase
{
    const char* name;
    int channels;
    std::vector<Setting> settings; // restored as the project's state
    std::vector<Setting> midway; // automation at a block boundary half-way
};

struct Render
{
    std::vector<std::vector<float>> output;
    int latency = -1;
};

Render render (Format format, const RenderCase& c, int frames, int block)
{
    Render result;
    std::string error;
    auto plugin = load (format, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return result;
    }
    EXPECT_TRUE (plugin->restoreState (stateWith (c.settings)));
    if (! plugin->prepare (sampleRate, block, c.channels))
    {
        ADD_FAILURE() << formatName (format) << " refused " << c.channels << " channels";
        return result;
    }
    result.output = bassLine (c.channels, frames);
    const int half = (frames / 2 / block) * block;
    for (int start = 0; start < frames; start += block)
        plugin->process (result.output, start, std::min (block, frames - start),
                         start == half ? c.midway : std::vector<Setting> {});

    // LV2 reports latency through a port written while processing.
    result.latency = plugin->latency();
    return result;
}

struct Difference
{
    size_t differing = 0;
    float largest = 0.0f;
};

Difference compare (const Render& a, const Render& b)
{
    Difference d;
    for (size_t c = 0; c < a.output.size(); ++c)
        for (size_t i = 0; i < a.output[c].size(); ++i)
        {
            const float x = a.output[c][i], y = b.output[c][i];
            if (std::memcmp (&x, &y, sizeof x) != 0)
            {
                ++d.differing;
                d.largest = std::max (d.largest, std::abs (x - y));
            }
        }
    return d;
}
} // namespace

TEST (CrossFormat, TheSameInputAndSettingsRenderTheSameSamplesInEveryFormat)
{
    const std::vector<RenderCase> cases {
        { "stereo, Synth, then Env Synth", 2, { { "HQ", 0.0f }, { "POWER", 1.0f }, { "DRY", 0.3f }, { "OCT1", 0.8f }, { "OCT2", 0.6f }, { "TRK", 0.5f }, { "IGAIN", 0.55f }, { "OGAIN", 0.45f }, { "MIX", 0.9f }, { "MODS", circuit (1) } }, { { "MODS", circuit (3) }, { "OCT2", 0.2f } } },
        { "stereo HQ, Drive, then Octa Filter", 2, { { "HQ", 1.0f }, { "POWER", 1.0f }, { "DRY", 0.5f }, { "OCT1", 0.6f }, { "OCT2", 0.7f }, { "TRK", 0.2f }, { "IGAIN", 0.6f }, { "OGAIN", 0.5f }, { "MIX", 1.0f }, { "MODS", circuit (5) } }, { { "MODS", circuit (4) }, { "DRY", 0.1f } } },
        { "mono HQ, Poly, then power off", 1, { { "HQ", 1.0f }, { "POWER", 1.0f }, { "DRY", 0.4f }, { "OCT1", 0.7f }, { "OCT2", 0.5f }, { "TRK", 0.3f }, { "IGAIN", 0.5f }, { "OGAIN", 0.5f }, { "MIX", 0.8f }, { "MODS", circuit (6) } }, { { "POWER", 0.0f } } },
    };

    const int frames = static_cast<int> (sampleRate * 2.0);
    const int block = 480;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = render (Format::clap, c, frames, block);
        ASSERT_FALSE (reference.output.empty());

        // The effect did something: the output is not the input.
        EXPECT_GT (compare (reference, { bassLine (c.channels, frames), 0 }).differing, static_cast<size_t> (frames / 2));
        const bool hq = c.settings.front().value != 0.0f;
        EXPECT_EQ (reference.latency > 0, hq) << reference.latency;

        for (auto format : { Format::vst3, Format::lv2 })
        {
            // JUCE's LV2 wrapper declares fixed stereo ports.
            if (format == Format::lv2 && c.channels == 1)
                continue;
            SCOPED_TRACE (formatName (format));
            const auto other = render (format, c, frames, block);
            ASSERT_EQ (other.output.size(), reference.output.size());
            EXPECT_EQ (other.latency, reference.latency);
            const auto d = compare (reference, other);
            EXPECT_EQ (d.differing, 0u) << "largest difference " << d.largest;
        }
    }
}

TEST (CrossFormat, AStateSavedInOneFormatRestoresTheSameParametersInTheOthers)
{
    // Set through each host's own parameter path, not through a document.
    const std::vector<Setting> settings {
        { "HQ", 1.0f },
        { "POWER", 0.0f },
        { "DRY", 0.25f },
        { "OCT1", 0.75f },
        { "OCT2", 0.125f },
        { "TRK", 0.625f },
        { "IGAIN", 0.375f },
        { "OGAIN", 0.875f },
        { "MIX", 0.5f },
        { "MODS", circuit (2) },
    };

    for (auto from : allFormats)
    {
        SCOPED_TRACE (std::string ("saved by ") + formatName (from));
        std::string error;
        auto source = load (from, error);
        ASSERT_NE (source, nullptr) << error;
        ASSERT_TRUE (source->prepare (sampleRate, 512, 2));
        auto silence = bassLine (2, 512);
        // Playing already, as in a session: the settings arrive as changes
        // with a block, the way automation or a knob on the host's generic
        // controls reaches the plug-in.
        source->process (silence, 0, 512);
        source->process (silence, 0, 512, settings);
        source->process (silence, 0, 512);
        const auto saved = source->savedState();
        const auto document = stateDocument (saved);
        ASSERT_NE (document, nullptr) << formatName (from) << " saved no state document";
        EXPECT_EQ (document->getTagName(), "Subkarn_Preset");
        EXPECT_EQ (document->getDoubleAttribute ("isHQ"), 1.0);
        EXPECT_FLOAT_EQ (static_cast<float> (document->getDoubleAttribute ("OutputGain")), 0.875f);

        for (auto to : allFormats)
        {
            if (to == from)
                continue;
            SCOPED_TRACE (std::string (formatName (from)) + " to " + formatName (to));
            auto target = load (to, error);
            ASSERT_NE (target, nullptr) << error;
            ASSERT_TRUE (target->restoreState (saved));
            ASSERT_TRUE (target->prepare (sampleRate, 512, 2));
            target->process (silence, 0, 512);
            pumpMessages (20);

            for (const auto& s : settings)
                EXPECT_FLOAT_EQ (target->value (s.identifier), s.value) << s.identifier;

            // And the document it saves again is the same document.
            const auto again = stateDocument (target->savedState());
            ASSERT_NE (again, nullptr);
            EXPECT_TRUE (again->isEquivalentTo (document.get(), false))
                << again->toString().toStdString() << "\nversus\n"
                << document->toString().toStdString();
        }
    }
}
