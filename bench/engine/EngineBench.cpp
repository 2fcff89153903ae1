// The whole engine as the host drives it, and the pitch tracker on its own.
//
//   Engine/<circuit>/<HQ|plain>: processBlock at 48 kHz stereo in 256-sample
//       blocks; "realtime_x" is seconds of audio per CPU second of the
//       calling thread (the tracker's thread is not counted here).
//   Engine/BlockWithHqSwitch: one block that switches HQ (a full set-up).
//   Yin/<signal>: one analysis of one 2048-sample window.
//
// After the timed runs it prints the tracker thread's own CPU cost per
// second of input (from the thread's CPU clock) and the estimate errors in
// cents for steady sines between 41 and 440 Hz: from clean windows at the
// analysis rate, and through the engine's hand-off at four host rates and
// six block sizes.
#include "processor/SubkarnAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// Two seconds of a re-plucked bass note with harmonics and a slow glide.
std::vector<float> bassLine (double sampleRate, int channel)
{
    const auto n = static_cast<size_t> (2.0 * sampleRate);
    std::vector<float> x (n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double f = 82.4 * (1.0 + 0.05 * std::sin (2.0 * pi * 0.5 * t));
        phase += 2.0 * pi * f / sampleRate;
        const double v = std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.2 * std::sin (3.0 * phase + 0.1 * channel);
        x[i] = static_cast<float> (0.35 * std::exp (-std::fmod (t, 0.5) / 0.35) * v);
    }
    return x;
}

void benchEngine (benchmark::State& state, int circuit, bool hq)
{
    SubkarnAudioProcessor p;
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    p.parameter (subkarn::hqIndex).setValue (hq ? 1.0f : 0.0f);
    auto& mods = p.parameter (subkarn::circuitTypeIndex);
    mods.setValue (mods.range.convertTo0to1 (static_cast<float> (circuit)));
    p.parameter (subkarn::trackingIndex).setValue (0.25f);

    const std::vector<float> source[2] = { bassLine (rate, 0), bassLine (rate, 1) };
    const auto total = source[0].size();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    // Hundreds of times faster than real time the tracker would analyse
    // without a pause on the other core (and hold its lock while the audio
    // thread wants the result). In a host it wakes about 21 times a second;
    // its own cost is measured separately below. So park it: holding its
    // lock stops it before its next analysis, and this thread empties the
    // ring after every block, so every block is still resampled and written
    // as in real time.
    const juce::ScopedLock parkTheTracker (p.tracker.resultLock);

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            std::copy (source[c].begin() + static_cast<long> (position),
                       source[c].begin() + static_cast<long> (position + blockSize), buffer.getWritePointer (c));
        p.processBlock (buffer, midi);
        p.tracker.fifoRead.store (p.tracker.fifoWrite.load());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position += blockSize;
        if (position + blockSize > total)
            position = 0;
    }

    state.counters["realtime_x"] = benchmark::Counter (blockSize / rate, benchmark::Counter::kIsIterationInvariantRate);
}

// A block that carries an HQ switch: the full set-up at the new engine rate
// (voices, clipper curves, delay lines, tracker ring) runs on the audio
// thread inside it.
void benchHqSwitch (benchmark::State& state)
{
    SubkarnAudioProcessor p;
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    const auto source = bassLine (rate, 0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bool hq = false;
    const juce::ScopedLock parkTheTracker (p.tracker.resultLock);
    for (auto _ : state)
    {
        hq = ! hq;
        p.parameter (subkarn::hqIndex).setValue (hq ? 1.0f : 0.0f);
        for (int c = 0; c < 2; ++c)
            std::copy (source.begin(), source.begin() + blockSize, buffer.getWritePointer (c));
        p.processBlock (buffer, midi);
        p.tracker.fifoRead.store (p.tracker.fifoWrite.load());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

std::vector<float> sineWindow (double f, double sampleRate, size_t n, double amplitude = 0.5)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float> (amplitude * std::sin (2.0 * pi * f * static_cast<double> (i) / sampleRate + 0.3));
    return x;
}

void benchYin (benchmark::State& state, double frequency)
{
    std::vector<float> x;
    if (frequency > 0.0)
    {
        x = sineWindow (frequency, 22050.0, 2048);
    }
    else
    {
        // Noise never passes the threshold: every lag is computed.
        juce::Random r (3);
        for (int i = 0; i < 2048; ++i)
            x.push_back (r.nextFloat() - 0.5f);
    }
    std::vector<float> scratch (1024);
    for (auto _ : state)
        benchmark::DoNotOptimize (quorvia::yinEstimate (x.data(), 1024, scratch.data(), 0.2f, 22050.0f));
}

//==============================================================================
double threadCpuSeconds (pthread_t thread)
{
    clockid_t clock {};
    if (pthread_getcpuclockid (thread, &clock) != 0)
        return -1.0;
    timespec ts {};
    clock_gettime (clock, &ts);
    return static_cast<double> (ts.tv_sec) + 1e-9 * static_cast<double> (ts.tv_nsec);
}

// Feeds `seconds` of host audio through the real tracker thread as fast as it
// takes it (no block dropped), then reads the thread's CPU clock.
double trackerCpuPercent (const std::vector<float>& input, double seconds)
{
    quorvia::QV_ThreadedYin tracker;
    tracker.setup (rate);
    while (tracker.getThreadId() == nullptr)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const auto handle = reinterpret_cast<pthread_t> (tracker.getThreadId());
    const double startCpu = threadCpuSeconds (handle);

    const auto blocks = static_cast<long> (seconds * rate / blockSize);
    size_t position = 0;
    for (long b = 0; b < blocks; ++b)
    {
        while (! tracker.pushHostBlock (input.data() + position, blockSize))
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        position += blockSize;
        if (position + blockSize > input.size())
            position = 0;
    }
    while (tracker.pendingSamples() >= tracker.windowSize)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    {
        const juce::ScopedLock waitForTheLastAnalysis (tracker.resultLock);
    }
    const double cpu = threadCpuSeconds (handle) - startCpu;
    return 100.0 * cpu / seconds;
}

// The windows the tracker thread would analyse (hop 1024) when host blocks of
// `hostBlock` samples at `hostRate` go through the hand-off; worst error in
// cents over the windows after the first.
double handOffErrorCents (double f, double hostRate, int hostBlock)
{
    quorvia::QV_ThreadedYin tracker; // never started: the ring is filled and read here
    tracker.setInputRate (hostRate);
    const auto host = sineWindow (f, hostRate, static_cast<size_t> (hostRate));
    std::vector<float> analysed;
    std::vector<float> scratch (1024);
    double worst = 0.0;
    for (size_t start = 0; start + static_cast<size_t> (hostBlock) <= host.size(); start += static_cast<size_t> (hostBlock))
    {
        const int before = tracker.fifoWrite.load();
        tracker.pushHostBlock (host.data() + start, hostBlock);
        const int after = tracker.fifoWrite.load();
        const auto* ring = tracker.fifoBuffer.getReadPointer (0);
        for (int i = before; i != after; i = (i + 1) % tracker.fifoSize)
            analysed.push_back (ring[i]);
        tracker.fifoRead.store (after); // keep the ring empty
    }
    int windows = 0;
    for (size_t w = 1024; w + 2048 <= analysed.size(); w += 1024, ++windows)
    {
        const float estimate = quorvia::yinEstimate (analysed.data() + w, 1024, scratch.data(), 0.2f, 22050.0f);
        const double e = estimate > 0.0f ? 1200.0 * std::log2 (static_cast<double> (estimate) / f) : 9999.0;
        worst = std::max (worst, std::abs (e));
    }
    return windows > 0 ? worst : -1.0;
}

double cleanErrorCents (double f)
{
    std::vector<float> scratch (1024);
    double worst = 0.0;
    for (const double phase : { 0.0, 0.7, 1.4, 2.1, 2.8, 3.5, 4.2, 4.9, 5.6 })
    {
        std::vector<float> x (2048);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float> (0.5 * std::sin (2.0 * pi * f * static_cast<double> (i) / 22050.0 + phase));
        const float estimate = quorvia::yinEstimate (x.data(), 1024, scratch.data(), 0.2f, 22050.0f);
        const double e = estimate > 0.0f ? 1200.0 * std::log2 (static_cast<double> (estimate) / f) : 9999.0;
        worst = std::max (worst, std::abs (e));
    }
    return worst;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The processor reads its shared folders; keep the benchmark off the
    // user's own.
    const auto home = juce::File::createTempFile ("subkarn-engine-bench");
    home.createDirectory();
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);

    for (int circuit = 0; circuit < subkarn::numCircuits; ++circuit)
        for (const bool hq : { false, true })
        {
            const auto name = std::string ("Engine/") + subkarn::circuitName (circuit) + (hq ? "/HQ" : "/plain");
            benchmark::RegisterBenchmark (name.c_str(), benchEngine, circuit, hq)->MinTime (0.5);
        }
    benchmark::RegisterBenchmark ("Engine/BlockWithHqSwitch", benchHqSwitch);
    for (const double f : { 41.2, 110.0, 440.0, 0.0 })
    {
        const auto name = std::string ("Yin/") + (f > 0.0 ? std::to_string (static_cast<int> (f)) + "Hz" : "noise");
        benchmark::RegisterBenchmark (name.c_str(), benchYin, f);
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf ("\nTracker thread CPU per second of input (48 kHz host, 256-sample blocks):\n");
    const auto bass = bassLine (rate, 0);
    juce::Random r (5);
    std::vector<float> noise (static_cast<size_t> (rate));
    for (auto& v : noise)
        v = 0.5f * (r.nextFloat() - 0.5f);
    std::printf ("  bass line  %6.3f %% of one core (target < 0.5 %%)\n", trackerCpuPercent (bass, 20.0));
    std::printf ("  noise      %6.3f %% of one core (no early exit: the worst case)\n", trackerCpuPercent (noise, 20.0));

    const double notes[] = { 41.0, 41.2, 46.2, 55.0, 61.7, 73.4, 82.4, 98.0, 110.0, 130.8, 146.8, 164.8,
                             196.0, 220.0, 261.6, 329.6, 392.0, 440.0 };
    double clean = 0.0;
    for (const double f : notes)
        clean = std::max (clean, cleanErrorCents (f));
    std::printf ("\nTracker estimate error, worst |cents| over steady sines 41-440 Hz (target 1 cent):\n");
    std::printf ("  clean windows at 22.05 kHz: %.3f\n", clean);
    std::printf ("  %10s %8s %8s %8s %8s %8s %8s %8s\n", "host rate", "32", "64", "100", "256", "1000", "2048", "worst");
    for (const double hostRate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        std::printf ("  %10.0f", hostRate);
        double worst = 0.0;
        for (const int block : { 32, 64, 100, 256, 1000, 2048 })
        {
            double e = 0.0;
            for (const double f : notes)
                e = std::max (e, handOffErrorCents (f, hostRate, block));
            worst = std::max (worst, e);
            std::printf (" %8.3f", e);
        }
        std::printf (" %8.3f\n", worst);
    }
    return 0;
}
