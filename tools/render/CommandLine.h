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

// The plug-in's pitch tracker analyses on its own thread at the pace of
// live playback; a render much faster than that hears its results late (the
// first notes then lack their sub-octaves). Four times real time keeps it in
// step with the music on any machine that renders at all.
constexpr double defaultPace = 0.0; // offline renders wait for the pitch tracker, so speed costs nothing

struct ParameterSetting
{
    std::string option; // as the user wrote it, for messages ("--oct1")
    std::string name;   // identifier or name ("oct1", "Input Gain")
    std::string value;  // in real units or words ("70", "-6 dB", "Env Synth", "on")
};

struct AutomationSetting
{
    std::string name;
    std::string points; // "seconds:value,seconds:value,…"
};

struct Options
{
    std::string input;  // empty: the built-in demo riff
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

const char* usageText();

constexpr int minBlockSize = 1;
constexpr int maxBlockSize = 65536;
} // namespace subkarn::render
