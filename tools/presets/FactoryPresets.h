#pragma once

// The factory presets, in the units the editor shows. The generator writes
// them as ".qvp" files and the tests render each one against the same
// values given on the renderer's command line.

namespace subkarn::presets
{
struct FactoryPreset
{
    const char* name;
    int circuit; // 0 Default … 6 Poly
    float dry; // %
    float oct1; // %
    float oct2; // % (envelope depth in Env Synth and Octa Filter, drive in Drive)
    float tracking; // %
    float inputGain; // dB
    float outputGain; // dB
    float mix; // %
    bool power;
};

// "00 - INIT" holds the defaults: a new instance starts from it.
inline constexpr FactoryPreset factoryPresets[] = {
    { "00 - INIT", 0, 50.0f, 50.0f, 50.0f, 0.0f, 0.0f, 0.0f, 100.0f, true },
    { "01 - Classic Sub", 0, 70.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, true },
    { "02 - Two Floors Down", 0, 45.0f, 40.0f, 70.0f, 10.0f, 0.0f, -1.0f, 100.0f, true },
    { "03 - Square Synth Bass", 1, 0.0f, 80.0f, 35.0f, 0.0f, 0.0f, -2.0f, 100.0f, true },
    { "04 - Raw Square Fuzz", 2, 25.0f, 70.0f, 30.0f, 0.0f, 0.0f, -6.0f, 100.0f, true },
    { "05 - Envelope Growl", 3, 20.0f, 85.0f, 45.0f, 0.0f, 0.0f, -2.0f, 100.0f, true },
    { "06 - Funky Quack", 3, 35.0f, 70.0f, 80.0f, 15.0f, 3.0f, -3.0f, 100.0f, true },
    { "07 - Octa Filter Sweep", 4, 60.0f, 60.0f, 55.0f, 0.0f, 0.0f, 0.0f, 100.0f, true },
    { "08 - Driven Octave", 5, 40.0f, 65.0f, 15.0f, 0.0f, 0.0f, -3.0f, 100.0f, true },
    { "09 - Heavy Drive Sub", 5, 25.0f, 80.0f, 45.0f, 5.0f, 0.0f, -8.0f, 100.0f, true },
    { "10 - Poly Chord Sub", 6, 60.0f, 55.0f, 0.0f, 0.0f, 0.0f, 0.0f, 85.0f, true },
    { "11 - Poly Organ Stack", 6, 50.0f, 45.0f, 40.0f, 0.0f, 0.0f, -2.0f, 100.0f, true },
};
} // namespace subkarn::presets
