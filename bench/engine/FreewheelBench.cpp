// What a host pays for the whole engine while it freewheels (bounces):
// processBlock at 48 kHz, stereo, 256-sample blocks, over a 60 s bass line,
// with the pitch analysis running on the calling thread as it does in an
// offline render, so the tracker's work is counted too. The figure is CPU
// nanoseconds of the calling thread per sample per channel, median of the
// repetitions.
//
// After the runs it prints every circuit with HQ off and on next to the
// cost the same code had before the speed work (measured on the project's
// two-core build machine, see `before` below) and the share of it that the
// goal allows. Other sessions' load moves these figures by some percent
// from run to run; compare medians, and the before and after binaries
// interleaved when it matters.
#include "processor/SubkarnAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr double seconds = 60.0;

// A riff of plucked notes between E1 and E2 in eighths and sixteenths at
// 120 bpm, with rests, a slide and a held note, played for a minute: the
// tracker follows note changes and the filters sweep, as with a bass.
std::vector<float> bassLine (int channel)
{
    struct Note
    {
        double hz; // 0: rest
        double beats;
        double slideTo = 0.0;
    };
    const Note riff[] = { { 41.2, 0.5 }, { 41.2, 0.25 }, { 0.0, 0.25 }, { 49.0, 0.5 }, { 55.0, 0.5 }, { 61.7, 0.25 }, { 55.0, 0.25 }, { 49.0, 0.5 }, { 41.2, 1.0 }, { 82.4, 0.5 }, { 73.4, 0.5 }, { 0.0, 0.5 }, { 61.7, 0.5, 82.4 }, { 55.0, 1.5 }, { 98.0, 0.25 }, { 82.4, 0.25 }, { 73.4, 0.5 }, { 65.4, 0.5 }, { 61.7, 2.0 } };
    const double secondsPerBeat = 0.5;

    const auto n = static_cast<size_t> (seconds * rate);
    std::vector<float> x (n, 0.0f);
    size_t at = 0;
    for (size_t note = 0; at < n; ++note)
    {
        const Note& r = riff[note % (sizeof (riff) / sizeof (riff[0]))];
        const auto length = static_cast<size_t> (r.beats * secondsPerBeat * rate);
        double phase = 0.0;
        for (size_t i = 0; i < length && at + i < n; ++i)
        {
            if (r.hz <= 0.0)
                break;
            const double t = static_cast<double> (i) / rate;
            const double glide = r.slideTo > 0.0 ? std::min (1.0, t / 0.15) : 0.0;
            const double f = r.hz + glide * (r.slideTo - r.hz);
            phase += 2.0 * pi * f / rate;
            double v = 0.0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin (k * phase + (channel == 1 && k == 3 ? 0.1 : 0.0)) / k;
            const double attack = std::min (1.0, t / 0.004);
            const double release = std::min (1.0, static_cast<double> (length - i) / (0.01 * rate));
            x[at + i] = static_cast<float> (0.3 * attack * release * std::exp (-t / 0.45) * v);
        }
        at += length;
    }
    return x;
}

const std::vector<float>& source (int channel)
{
    static const std::vector<float> line[2] = { bassLine (0), bassLine (1) };
    return line[channel];
}

void benchFreewheel (benchmark::State& state, int circuit, bool hq)
{
    SubkarnAudioProcessor p;
    p.setNonRealtime (true); // freewheel: the analysis runs here, counted
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    p.parameter (subkarn::hqIndex).setValue (hq ? 1.0f : 0.0f);
    auto& mods = p.parameter (subkarn::circuitTypeIndex);
    mods.setValue (mods.range.convertTo0to1 (static_cast<float> (circuit)));
    p.parameter (subkarn::trackingIndex).setValue (0.25f);
    p.parameter (subkarn::oct2Index).setValue (0.5f);

    const auto total = source (0).size();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (size_t position = 0; position + blockSize <= total; position += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                std::copy (source (c).begin() + static_cast<long> (position),
                           source (c).begin() + static_cast<long> (position + blockSize), buffer.getWritePointer (c));
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    const double samples = static_cast<double> (total / blockSize * blockSize);
    state.counters["ns_per_sample_channel"] = benchmark::Counter (2.0 * samples, benchmark::Counter::kIsIterationInvariantRate
                                                                                     | benchmark::Counter::kInvert);
}

std::string benchName (int circuit, bool hq)
{
    return std::string ("Freewheel/") + subkarn::circuitName (circuit) + (hq ? "/HQ" : "/plain");
}

// ns per sample per channel before the speed work (main at e84258d, the
// engine as at 9409087): the lowest median of two or three runs of this
// benchmark on the build machine (2 cores, shared), so that a share is not
// flattered by a slow "before".
struct Before
{
    double plain, hq;
};
constexpr Before before[subkarn::numCircuits] = {
    { 26.29, 55.25 }, // Default
    { 24.14, 51.02 }, // Synth
    { 23.09, 49.13 }, // Raw Synth
    { 45.95, 96.52 }, // Env Synth
    { 35.91, 75.98 }, // Octa Filter
    { 39.04, 78.92 }, // Drive
    { 27.86, 57.98 }, // Poly
};

// The goals as shares of the cost before, from the ratios to the reference
// plug-in the work was asked for (goal / now): Default 0.35 / 0.51 and so
// on; 0 where no goal was set.
struct Goal
{
    double plain, hq;
};
constexpr Goal goals[subkarn::numCircuits] = {
    { 0.35 / 0.51, 0.7 / 1.06 }, // Default
    { 0.35 / 0.46, 0.0 }, // Synth
    { 0.35 / 0.43, 0.0 }, // Raw Synth
    { 0.6 / 0.94, 1.0 / 1.70 }, // Env Synth
    { 0.6 / 0.68, 0.0 }, // Octa Filter
    { 0.6 / 0.74, 0.0 }, // Drive
    { 0.35 / 0.54, 0.0 }, // Poly
};

std::map<std::string, double> medians; // filled by the reporter

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const Run& run : runs)
        {
            const auto it = run.counters.find ("ns_per_sample_channel");
            if (it == run.counters.end())
                continue;
            const auto name = run.run_name.function_name;
            if ((run.run_type == Run::RT_Iteration && medians.count (name) == 0)
                || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                medians[name] = it->second.value * 1e9;
        }
    }
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto home = juce::File::createTempFile ("subkarn-freewheel-bench");
    home.createDirectory();
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);

    for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
        for (const bool hq : { false, true })
            benchmark::RegisterBenchmark (benchName (circuit, hq).c_str(), benchFreewheel, circuit, hq)
                ->Unit (benchmark::kMillisecond)
                ->Iterations (1);

    // Five repetitions and their aggregates unless the command line says
    // otherwise (a later flag wins).
    std::vector<char*> args { argv[0] };
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    args.push_back (repetitions.data());
    args.push_back (aggregates.data());
    for (int i = 1; i < argc; ++i)
        args.push_back (argv[i]);
    int count = static_cast<int> (args.size());

    // Made before any run, so that an instruction count of the runs (valgrind
    // --toggle-collect) sees only the engine.
    source (0);
    source (1);

    benchmark::Initialize (&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::printf ("\nns per sample per channel, 48 kHz stereo, 256-sample blocks, freewheeling:\n");
    std::printf ("%-28s %10s %10s %8s %8s\n", "circuit", "now", "before", "share", "goal");
    for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
        for (const bool hq : { false, true })
        {
            const auto it = medians.find (benchName (circuit, hq));
            if (it == medians.end())
                continue;
            const double was = hq ? before[circuit].hq : before[circuit].plain;
            const double goal = hq ? goals[circuit].hq : goals[circuit].plain;
            const double share = was > 0.0 ? it->second / was : 0.0;
            std::printf ("%-28s %10.2f %10.2f %8.3f", it->first.c_str() + 10, it->second, was, share);
            if (goal > 0.0 && was > 0.0)
                std::printf (" %8.3f %s", goal, share <= goal ? "ok" : "OVER");
            std::printf ("\n");
        }
    home.deleteRecursively();
    return 0;
}
