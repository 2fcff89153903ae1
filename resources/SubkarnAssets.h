#pragma once

// The pedal's artwork and typefaces, compiled into the plug-in. Nothing here
// reads a file: pictures and faces are decoded from embedded data on first
// use and then shared by every editor in the process.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <thread>

namespace subkarn::assets
{
enum class Picture
{
    backdrop, // 1400 x 1080, the window background
    pedal, // 495 x 879, the enclosure with its printed legends
    knobOct1, // 140 x 18048: 128 frames of 140 x 141, frame 0 at the minimum
    knobOct2, // the same layout, second variant
    knobDry, // 100 x 12416: 128 frames of 100 x 97
    led, // 25 x 52: frame 0 off, frame 1 lit
    footswitchUp, // 484 x 585
    footswitchDown, // 484 x 585
    plateSquare1, // 159 x 43, "SQUARE 1"
    plateSquare2, // 155 x 43, "SQUARE 2"
    plateFiltEnv, // 155 x 43, "FILT. ENV."
    plateDrive, // 155 x 43, "DRIVE"
    aboutLogo // 165 x 32, the maker's wordmark for the About box
};

// Decoded once per process and shared: treat the pixels as read-only.
// An invalid Image if the embedded data fails to decode.
juce::Image picture (Picture);

// Decodes every picture not decoded yet, the large ones side by side on
// worker threads, and returns when all are ready. The first editor of a
// process calls it so that opening waits for the slowest picture rather
// than for all of them in a row.
void decodeAllPictures();

// Runs decodeAllPictures() on a thread of its own where a window can open
// (a display is named), so that a window opened later finds the pictures
// ready; nothing once they are. Joins its thread when destroyed: the code
// may be unloaded after the last instance that made one is gone.
class PictureWarmUp
{
public:
    PictureWarmUp();
    ~PictureWarmUp();
    PictureWarmUp (const PictureWarmUp&) = delete;
    PictureWarmUp& operator= (const PictureWarmUp&) = delete;

private:
    std::thread worker;
};

// A fresh drawable from the embedded SVG logo; its ink is pure black
// (0xff000000) so the editor can recolour it. Null if the SVG fails to parse.
std::unique_ptr<juce::Drawable> logo();

// Created once per process from the embedded font files and shared.
juce::Typeface::Ptr regularFace(); // PT Sans Regular
juce::Typeface::Ptr boldFace(); // PT Sans Bold
juce::Typeface::Ptr iconFace(); // FontAwesome: U+F0D9 F0DA F0C7 F00D F01E F074, the bell U+F0A2
} // namespace subkarn::assets
