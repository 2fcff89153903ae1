#pragma once

// The plug-in's few words about what it skipped or refused (a folder whose
// name it cannot read, a project state it did not load). They go to the log
// of the host that runs an instance in this process, when it has one, and
// to standard error otherwise; never to standard output, which belongs to
// the host (a validator's report, a scanner's answer). Any thread but the
// audio thread.

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace quorvia
{

/** Writes one line. */
void logProblem (const juce::String& line);

/** Writes the line unless a line with the same key was written before in
    this process: a folder listed at every menu open is reported once. */
void logProblemOnce (const std::string& key, const juce::String& line);

/** While it lives, lines go to `sink` instead of standard error; the one
    made last wins. The sink is called with a lock held: it must not log
    itself. */
class ScopedLogSink
{
public:
    explicit ScopedLogSink (std::function<void (const juce::String&)> sink);
    ~ScopedLogSink();
    ScopedLogSink (const ScopedLogSink&) = delete;
    ScopedLogSink& operator= (const ScopedLogSink&) = delete;

private:
    friend void logProblem (const juce::String&);
    std::function<void (const juce::String&)> write;
};

} // namespace quorvia
