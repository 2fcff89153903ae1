// One voice at the engine rate, fed a plucked bass-like tone in host-sized
// blocks, with the tracking cutoff target moving at the pitch tracker's pace
// (one new estimate per 1024 samples at 22050 Hz). Denormals are flushed as
// in the engine's render. After the run, every figure is printed as a ratio
// to the floor measured at the same rate. Tangent/*: one std::tan against
// one of the voice's fast prewarp tangents.
#include "engine/dsp/OctaveVoice.h"
#include "processor/ParameterTable.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct TestSignal
{
    std::vector<float> samples;
    std::vector<float> pitches; // one tracker estimate per hop
    int hop = 0;
};

// A second of 110 Hz with harmonics, re-plucked every half second and
// decaying, and slightly jittering pitch estimates as a tracker reports them.
TestSignal makeSignal (double sampleRate)
{
    TestSignal s;
    const int n = static_cast<int> (sampleRate);
    s.samples.resize (static_cast<std::size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double sincePluck = std::fmod (t, 0.5);
        const double phase = 2.0 * pi * 110.0 * t;
        const double v = std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.25 * std::sin (3.0 * phase)
                         + 0.1 * std::sin (5.0 * phase);
        s.samples[static_cast<std::size_t> (i)] = static_cast<float> (0.35 * std::exp (-sincePluck / 0.35) * v);
    }
    s.hop = static_cast<int> (std::lround (1024.0 / 22050.0 * sampleRate));
    for (int i = 0; i < n; i += s.hop)
        s.pitches.push_back (110.0f * (1.0f + 0.002f * static_cast<float> (std::sin (0.7 * i))));
    return s;
}

float driveGainFor (float oct2)
{
    return (std::pow (32.1111107f, oct2) * 0.032142859f - 0.032142859f) * 100000.0f / 43.0f + 1.0f;
}

std::map<std::string, double> nsPerSample; // filled by the reporter

void benchVoice (benchmark::State& state, int circuit, double sampleRate)
{
    const TestSignal signal = makeSignal (sampleRate);
    OctaveVoice voice;
    voice.prepare (sampleRate);
    voice.setCircuit (circuit);
    voice.setTracking (0.25f);
    voice.dryLevel.target = 0.7f;
    voice.oct1Level.target = 0.6f;
    voice.oct2Level.target = 0.5f;
    voice.driveGain = static_cast<double> (driveGainFor (0.5f));

    const int blockSize = sampleRate > 48000.0 ? 1024 : 512; // HQ runs 2x blocks
    std::vector<float> block (static_cast<std::size_t> (blockSize));
    const int total = static_cast<int> (signal.samples.size());
    for (auto _ : state)
    {
        int nextPitch = 0;
        for (int start = 0; start < total; start += blockSize)
        {
            // The engine moves the target at the start of a block.
            while (nextPitch < static_cast<int> (signal.pitches.size()) && nextPitch * signal.hop <= start)
                voice.trackingCutoff.target = std::min (
                    19000.0f, voice.trackingMultiplier * signal.pitches[static_cast<std::size_t> (nextPitch++)]);
            const int n = std::min (blockSize, total - start);
            std::memcpy (block.data(), signal.samples.data() + start, static_cast<std::size_t> (n) * sizeof (float));
            voice.processBlock (block.data(), n, 1.0f, 1.0f);
            benchmark::DoNotOptimize (block.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["ns_per_sample"] = benchmark::Counter (static_cast<double> (total), benchmark::Counter::kIsIterationInvariantRate
                                                                                           | benchmark::Counter::kInvert);
}

// What this design cannot go below: per sample, one double-precision tan
// (the tracking filter's coefficient) and two trapezoidal one-pole steps.
void benchFloor (benchmark::State& state, double sampleRate)
{
    const TestSignal signal = makeSignal (sampleRate);
    OnePoleFilter a, b;
    a.setSampleRate (sampleRate);
    b.setSampleRate (sampleRate);
    a.setCutoff (723.43f);
    b.setCutoff (159.15f);
    const int blockSize = sampleRate > 48000.0 ? 1024 : 512;
    std::vector<float> block (static_cast<std::size_t> (blockSize));
    const int total = static_cast<int> (signal.samples.size());
    double cutoff = 440.0;
    for (auto _ : state)
    {
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            std::memcpy (block.data(), signal.samples.data() + start, static_cast<std::size_t> (n) * sizeof (float));
            for (int i = 0; i < n; ++i)
            {
                const double g = std::tan (pi * cutoff / sampleRate);
                cutoff += 0.001;
                const float y = b.processLowPass (a.processLowPass (block[static_cast<std::size_t> (i)]));
                block[static_cast<std::size_t> (i)] = y + static_cast<float> (g) * 1e-9f;
            }
            benchmark::DoNotOptimize (block.data());
            benchmark::ClobberMemory();
        }
        if (cutoff > 18000.0)
            cutoff = 440.0;
    }
    state.counters["ns_per_sample"] = benchmark::Counter (static_cast<double> (total), benchmark::Counter::kIsIterationInvariantRate
                                                                                           | benchmark::Counter::kInvert);
}

// One tangent of a prewarp argument: std::tan against the voice's fast
// polynomial, over arguments spread across the whole cutoff range.
void benchTangent (benchmark::State& state, bool fast)
{
    std::vector<double> arguments (4096);
    unsigned seed = 12345;
    for (double& x : arguments)
    {
        seed = seed * 1664525u + 1013904223u;
        x = pi * 19000.0 / 44100.0 * static_cast<double> (seed >> 8) / 16777216.0;
    }
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const double x : arguments)
            sum += fast ? subkarn::dsp::prewarpTangent (x) : std::tan (x);
        benchmark::DoNotOptimize (sum);
    }
    state.counters["ns_per_tan"] = benchmark::Counter (static_cast<double> (arguments.size()), benchmark::Counter::kIsIterationInvariantRate
                                                                                                   | benchmark::Counter::kInvert);
}

// The cost a voice may have, in floors: Default 1.5, the circuits that
// sweep or drive 2.5; the others have no target of their own.
double targetFor (int circuit)
{
    switch (circuit)
    {
        case OctaveVoice::circuitDefault: return 1.5;
        case OctaveVoice::circuitEnvSynth:
        case OctaveVoice::circuitDrive: return 2.5;
        default: return 0.0;
    }
}

std::string rateName (double sampleRate)
{
    return std::to_string (static_cast<int> (sampleRate / 1000.0)) + "k";
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const Run& run : runs)
        {
            const auto it = run.counters.find ("ns_per_sample");
            if (it == run.counters.end())
                continue;
            // With --benchmark_repetitions the median stands for the figure.
            if (run.run_type == Run::RT_Iteration && nsPerSample.count (run.run_name.str()) == 0)
                nsPerSample[run.run_name.str()] = it->second.value * 1e9;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nsPerSample[run.run_name.str()] = it->second.value * 1e9;
        }
    }
};
} // namespace

int main (int argc, char** argv)
{
    // The engine renders with flush-to-zero and denormals-are-zero.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    benchmark::RegisterBenchmark ("Tangent/std::tan", benchTangent, false);
    benchmark::RegisterBenchmark ("Tangent/prewarp", benchTangent, true);

    const double rates[] = { 48000.0, 96000.0 };
    for (double rate : rates)
    {
        benchmark::RegisterBenchmark (("Floor/" + rateName (rate)).c_str(), benchFloor, rate);
        for (int c = 0; c < OctaveVoice::numCircuits; ++c)
        {
            const std::string name = std::string ("Voice/") + subkarn::circuitName (c)
                                     + "/" + rateName (rate);
            benchmark::RegisterBenchmark (name.c_str(), benchVoice, c, rate);
        }
    }

    // Medians of five repetitions, run in random order, unless the command
    // line says otherwise (a later flag wins): other work on the machine
    // then moves a voice and its floor alike.
    std::vector<char*> args { argv[0] };
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true",
                interleaving = "--benchmark_enable_random_interleaving=true";
    args.push_back (repetitions.data());
    args.push_back (aggregates.data());
    args.push_back (interleaving.data());
    for (int i = 1; i < argc; ++i)
        args.push_back (argv[i]);
    int count = static_cast<int> (args.size());

    benchmark::Initialize (&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::printf ("\n%-28s %12s %8s %8s\n", "circuit/rate", "ns/sample", "x floor", "target");
    for (double rate : rates)
    {
        const auto floorIt = nsPerSample.find ("Floor/" + rateName (rate));
        if (floorIt == nsPerSample.end())
            continue;
        std::printf ("%-28s %12.2f %8.2f\n", floorIt->first.c_str(), floorIt->second, 1.0);
        for (int c = 0; c < OctaveVoice::numCircuits; ++c)
        {
            const std::string name = std::string ("Voice/") + subkarn::circuitName (c)
                                     + "/" + rateName (rate);
            const auto it = nsPerSample.find (name);
            if (it == nsPerSample.end())
                continue;
            const double ratio = it->second / floorIt->second;
            std::printf ("%-28s %12.2f %8.2f", name.c_str(), it->second, ratio);
            if (const double target = targetFor (c); target > 0.0)
                std::printf (" %8.1f %s", target, ratio <= target ? "ok" : "OVER");
            std::printf ("\n");
        }
    }
    return 0;
}
