// The host's scan path (dlopen, entry init, factory, create, init, destroy,
// dlclose) and the resident memory each further instance adds.
//
//   BM_ScanPath: repeated in this process, where the libraries the module
//       needs may still be mapped from the run before.
//   BM_ScanPathFreshProcess: once per new process, as a host's scanner
//       meets the module: every library it needs loaded from scratch. Each
//       run starts this program again with --scan-once, which times only
//       the scan itself.

#include "tools/clap-host/ClapHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr const char* pluginId = "com.quorvia.subkarn";

void setPrivateDataHome()
{
    setenv ("XDG_DATA_HOME", "/tmp/subkarn-bench-data", 0);
}

long residentKiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf (_SC_PAGESIZE) / 1024);
}

void BM_ScanPath (benchmark::State& state)
{
    setPrivateDataHome();
    subkarn::host::HostOptions none;
    none.params = none.latency = none.state = none.timerSupport = none.posixFdSupport = none.threadCheck = false;
    subkarn::host::Host scanner (none);
    for (auto _ : state)
    {
        std::string error;
        auto library = subkarn::host::PluginLibrary::open (SUBKARN_CLAP_PATH, error);
        if (library == nullptr)
        {
            state.SkipWithError (error.c_str());
            return;
        }
        subkarn::host::Instance instance (*library, scanner, pluginId);
        benchmark::DoNotOptimize (instance.parameters().size());
    }
}
BENCHMARK (BM_ScanPath)->Unit (benchmark::kMillisecond)->Iterations (20);

std::string selfPath;

// One scan in this (new) process; prints its wall time in nanoseconds.
int scanOnce()
{
    setPrivateDataHome();
    subkarn::host::HostOptions none;
    none.params = none.latency = none.state = none.timerSupport = none.posixFdSupport = none.threadCheck = none.gui = false;
    subkarn::host::Host scanner (none);
    const auto start = std::chrono::steady_clock::now();
    {
        std::string error;
        auto library = subkarn::host::PluginLibrary::open (SUBKARN_CLAP_PATH, error);
        if (library == nullptr)
            return 1;
        subkarn::host::Instance instance (*library, scanner, pluginId);
        if (! instance.valid())
            return 1;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf ("%lld\n", static_cast<long long> (std::chrono::duration_cast<std::chrono::nanoseconds> (elapsed).count()));
    return 0;
}

void BM_ScanPathFreshProcess (benchmark::State& state)
{
    const auto command = "'" + selfPath + "' --scan-once";
    for (auto _ : state)
    {
        FILE* child = popen (command.c_str(), "r");
        long long ns = -1;
        if (child == nullptr || std::fscanf (child, "%lld", &ns) != 1 || pclose (child) != 0 || ns < 0)
        {
            state.SkipWithError ("the scanning child failed");
            return;
        }
        state.SetIterationTime (static_cast<double> (ns) * 1e-9);
    }
}
BENCHMARK (BM_ScanPathFreshProcess)->Unit (benchmark::kMillisecond)->Iterations (20)->UseManualTime();

void BM_InstanceMemory (benchmark::State& state)
{
    setPrivateDataHome();
    std::string error;
    auto library = subkarn::host::PluginLibrary::open (SUBKARN_CLAP_PATH, error);
    if (library == nullptr)
    {
        state.SkipWithError (error.c_str());
        return;
    }
    subkarn::host::Host host;
    // The first instance pays for JUCE's process-wide set-up; measure the
    // ones after it, activated as a host would.
    auto first = std::make_unique<subkarn::host::Instance> (*library, host, pluginId);
    first->activate (48000.0, 32, 1024);

    constexpr int extra = 8;
    double perInstanceKiB = 0;
    for (auto _ : state)
    {
        const auto before = residentKiB();
        std::vector<std::unique_ptr<subkarn::host::Instance>> instances;
        for (int i = 0; i < extra; ++i)
        {
            instances.push_back (std::make_unique<subkarn::host::Instance> (*library, host, pluginId));
            instances.back()->activate (48000.0, 32, 1024);
        }
        perInstanceKiB = static_cast<double> (residentKiB() - before) / extra;
    }
    state.counters["KiB_per_instance"] = perInstanceKiB;
}
BENCHMARK (BM_InstanceMemory)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--scan-once") == 0)
        return scanOnce();
    selfPath = argv[0];
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
