// The host's scan path (dlopen, entry init, factory, create, init, destroy,
// dlclose) and the resident memory each further instance adds.

#include "tools/clap-host/ClapHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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
