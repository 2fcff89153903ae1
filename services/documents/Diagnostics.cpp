#include "services/documents/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace quorvia
{
namespace
{
struct LogState
{
    std::mutex lock;
    std::vector<ScopedLogSink*> sinks;
    std::set<std::string> reported;
};

// Built on first use and gone with the library: a plug-in's library is
// unloaded by its host, and memory held only through the library's own
// statics would be lost at each unload. Hosts destroy every instance, and
// with it every sink, before they unload it.
LogState& state()
{
    static LogState s;
    return s;
}

// Enough to remember every odd name of a big presets tree without growing
// without bound when something reports in a loop.
constexpr size_t maxRememberedKeys = 4096;
} // namespace

ScopedLogSink::ScopedLogSink (std::function<void (const juce::String&)> sink) : write (std::move (sink))
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    s.sinks.push_back (this);
}

ScopedLogSink::~ScopedLogSink()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    s.sinks.erase (std::remove (s.sinks.begin(), s.sinks.end(), this), s.sinks.end());
}

void logProblem (const juce::String& line)
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.lock);
    if (! s.sinks.empty() && s.sinks.back()->write)
    {
        s.sinks.back()->write (line);
        return;
    }
    std::fprintf (stderr, "%s\n", line.toRawUTF8());
    std::fflush (stderr);
}

void logProblemOnce (const std::string& key, const juce::String& line)
{
    {
        auto& s = state();
        const std::lock_guard<std::mutex> guard (s.lock);
        if (s.reported.count (key) != 0)
            return;
        if (s.reported.size() < maxRememberedKeys)
            s.reported.insert (key);
    }
    logProblem (line);
}

} // namespace quorvia
