#pragma once

// Runs the built tools as a user would, each test in a scratch folder that
// also serves as HOME and XDG_DATA_HOME, so neither the real home nor a real
// "00 - INIT" preset is ever touched or read.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <string>
#include <vector>

namespace subkarn::tooltests
{
struct RunResult
{
    int exitCode = -1;
    std::string out, err;
    int stderrLines() const; // lines the program wrote, JUCE's debug assertions left out
};

class Scratch
{
public:
    Scratch();
    ~Scratch();
    Scratch (const Scratch&) = delete;
    Scratch& operator= (const Scratch&) = delete;

    const juce::File& folder() const noexcept { return dir; }
    std::string path (const std::string& name) const { return dir.getChildFile (name).getFullPathName().toStdString(); }
    juce::File file (const std::string& name) const { return dir.getChildFile (name); }

    // Every file below the scratch folder except the private home.
    std::vector<std::string> listing() const;

    // Runs a program with its working directory in the scratch folder.
    RunResult run (const std::string& program, const std::vector<std::string>& args) const;
    RunResult render (const std::vector<std::string>& args) const;

    // Starts a program without waiting; returns its pid.
    int start (const std::string& program, const std::vector<std::string>& args) const;

    juce::File home() const { return dir.getChildFile ("home"); }

    // Programs started from now on may not write a file past this many
    // bytes (0: no limit), as on a disk that is about to be full.
    void limitFileSize (long bytes) noexcept { fileSizeLimit = bytes; }

private:
    juce::File dir;
    long fileSizeLimit = 0;
};

struct Audio
{
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;
    size_t length() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Writes through JUCE's own writers; `bits` 32 means float WAV.
void writeAudio (const juce::File& file, const Audio& audio, int bits = 32);
Audio readAudio (const juce::File& file);

Audio sine (double hz, double seconds, double sampleRate = 48000.0, int channels = 1, float amplitude = 0.5f);

// Amplitude in dB of the component at `hz` between two times (a Goertzel
// filter over a Hann window).
double levelDb (const std::vector<float>& x, double sampleRate, double hz, double fromSeconds, double toSeconds);

// Amplitude in dB of everything within a sixth of an octave of `hz`
// between two times: a sine of amplitude A reads 20 log10 A. Shifters that
// work in segments put a sub-octave on a comb of lines rather than on one
// frequency, so sub-octaves are measured as bands.
double bandAmplitudeDb (const std::vector<float>& x, double sampleRate, double hz, double fromSeconds, double toSeconds);

std::string renderPath();
std::string presetsToolPath();
std::string pluginPath();
std::string installScriptPath();
std::string buildFolder();
} // namespace subkarn::tooltests
