#pragma once

#include <cstddef>
#include <vector>

// Transfer curve of a resistor feeding a capacitor bridged by two
// anti-parallel diodes. The circuit is discretised with the trapezoidal rule
// and swept slowly across the input range; each point is solved by Newton's
// method, so the curve carries the circuit's own soft knee.
struct DiodeClipperTable
{
    double sampleRate = 44100.0;

    double saturationCurrent = 5.4e-9;
    double emissionCoefficient = 1.9509999752044678;
    double thermalVoltage = 0.024399999529123306;
    double resistance = 9300.0;

    double prewarp = 0.0;
    double blend = 0.0;
    double state = 0.0;

    double inputMin = -5.0;
    double inputMax = 5.0;

    int iterationCount = 0;
    int maxIterations = 100;

    std::vector<float> values;

    // Number of points a sweep produces (1100 for the range -5 .. 5).
    int pointCount() const noexcept;

    // Sizes `values` for a sweep so that generate() does not allocate.
    void reserve();

    // Sweeps the input range from the current `state` and replaces `values`.
    // Allocates only the first time (or if the range grew).
    void generate();

    // Linear read of the generated curve at u (clamped to the swept range).
    float read (float u) const noexcept;
};
