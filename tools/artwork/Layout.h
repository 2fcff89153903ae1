#pragma once

// Where every picture sits, so the printed legends, the backdrop's shadow and
// the preview agree with the editor's layout. Canvas coordinates are in the
// 1400 x 1080 window; "in the pedal" ones are relative to the pedal picture.

namespace subkarn::artwork::layout
{
struct Box
{
    int x, y, w, h;
};

constexpr int canvasWidth = 1400, canvasHeight = 1080;

// The pedal picture on the canvas, and the enclosure inside that picture
// (a little transparent margin keeps the rounded edge anti-aliased).
constexpr Box pedal { 453, 101, 495, 879 };
constexpr float bodyLeft = 2.0f, bodyTop = 2.0f, bodyRight = 493.0f, bodyBottom = 877.0f;
constexpr float bodyCorner = 26.0f;

// Controls in the pedal.
constexpr Box led { 235, 57, 25, 26 };
constexpr Box knobOct2 { 61, 71, 140, 141 };
constexpr Box knobOct1 { 297, 71, 140, 141 };
constexpr Box knobDry { 195, 189, 100, 97 };
constexpr Box plate2 { 45, 229, 155, 43 };
constexpr Box plate1 { 299, 229, 159, 43 };
constexpr Box footswitch { 3, 308, 484, 585 };

// Frame sizes of the strips.
constexpr int largeKnobFrameW = 140, largeKnobFrameH = 141;
constexpr int smallKnobFrameW = 100, smallKnobFrameH = 97;
constexpr int knobFrames = 128;
constexpr int ledFrameW = 25, ledFrameH = 26;

// Knob centres inside their frames, and the radius of each knob's skirt.
constexpr float largeKnobCentreX = 70.0f, largeKnobCentreY = 70.0f, largeKnobRadius = 49.0f;
constexpr float smallKnobCentreX = 50.0f, smallKnobCentreY = 48.0f, smallKnobRadius = 32.0f;

// Rotation: frame 0 at about 7 o'clock, the last frame at about 5 o'clock.
constexpr float sweepDegrees = 300.0f;

// Plates.
constexpr int plateHeight = 43, plateWideW = 159, plateW = 155;

// The footswitch's centre inside its picture.
constexpr float switchCentreX = 242.0f, switchCentreY = 292.0f;

constexpr int aboutLogoW = 165, aboutLogoH = 32;

// Text colour of the theme (legends and the editor's cream text).
constexpr unsigned int cream = 0xf0e9de;
} // namespace subkarn::artwork::layout
