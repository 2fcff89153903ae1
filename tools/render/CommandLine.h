#pragma once

// The renderer's command line, parsed without the plug-in: options that
// name a parameter are kept as written and resolved once the plug-in's own
// parameter list is known.

#include <stdexcept>
#include <string>
#include <vector>

namespace subkarn::render
{
// Anything the renderer refuses to do: the message is printed as one line
// on stderr and the process exits non-zero.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Rendering offline, the plug-in analyses the pitch in each block itself, so
// the result is the same at any speed; --pace only slows a render down (to
// watch it, or to hear a plug-in build that renders live).
constexpr double defaultPace = 0.0; // as fast as possible

struct ParameterSetting
{
    std::string option; // as the user wrote it, for messages ("--oct1")
    std::string name; // identifier or name ("oct1", "Input Gain")
    std::string value; // in real units or words ("70", "-6 dB", "Env Synth", "on")
};

struct AutomationSetting
{
    std::string name;
    std::string points; // "seconds:value,seconds:value,…"
};

struct Options
{
    std::string input; // empty: the built-in demo riff
    std::string output; // empty: no audio written
    std::string plugin;
    std::string preset;
    std::string loadState;
    std::string saveState;
    std::string spectrogram;
    int bits = 24;
    bool floatOutput = false;
    bool bitsGiven = false;
    int blockSize = 512;
    double pace = defaultPace; // at most this many times real time; 0: as fast as possible
    bool bench = false;
    bool listParameters = false;
    bool help = false;
    std::vector<ParameterSetting> parameters;
    std::vector<AutomationSetting> automations;
};

// Throws Refusal for anything malformed.
Options parseCommandLine (const std::vector<std::string>& args);

std::string usageText();

// "Default, Synth, ...": the circuits in index order.
std::string circuitNameList();

constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 65536;
} // namespace subkarn::render
