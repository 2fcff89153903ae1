// The arithmetic behind the controls' pictures, case by case.
#include "editor/controls/ControlGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvia::geometry;

TEST (FilmStripGeometry, ProportionPicksTheFrameByTruncation)
{
    struct Case
    {
        double proportion;
        int frames;
        int frame;
    };
    const Case cases[] {
        { 0.0, 128, 0 },
        { 0.5, 128, 63 },
        { 0.999, 128, 126 },
        { 1.0, 128, 127 },
        { 0.25, 128, 31 },
        { 0.0, 2, 0 },
        { 0.99, 2, 0 },
        { 1.0, 2, 1 },
        // Out of range or broken values show an end frame, never a frame
        // outside the strip.
        { -0.5, 128, 0 },
        { 1.5, 128, 127 },
        { std::numeric_limits<double>::quiet_NaN(), 128, 0 },
        { 0.5, 1, 0 },
        { 0.5, 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (filmStripFrameIndex (c.proportion, c.frames), c.frame)
            << "proportion " << c.proportion << " of " << c.frames << " frames";
}

TEST (FilmStripGeometry, FrameSizeAndSourceAreaFollowTheStripLayout)
{
    // The pedal's strips: 128 frames of 140 x 141 and of 100 x 97; the LED's 2 of 25 x 26.
    EXPECT_EQ (filmStripFrameSize (140, 18048, 128, false), juce::Rectangle<int> (140, 141));
    EXPECT_EQ (filmStripFrameSize (100, 12416, 128, false), juce::Rectangle<int> (100, 97));
    EXPECT_EQ (filmStripFrameSize (25, 52, 2, false), juce::Rectangle<int> (25, 26));
    EXPECT_EQ (filmStripFrameSize (256, 20, 8, true), juce::Rectangle<int> (32, 20));
    // An image that failed to load, or a strip without frames, has empty frames.
    EXPECT_TRUE (filmStripFrameSize (0, 0, 128, false).isEmpty());
    EXPECT_TRUE (filmStripFrameSize (140, 18048, 0, false).isEmpty());

    EXPECT_EQ (filmStripSourceArea (63, { 140, 141 }, false), juce::Rectangle<int> (0, 63 * 141, 140, 141));
    EXPECT_EQ (filmStripSourceArea (3, { 32, 20 }, true), juce::Rectangle<int> (96, 0, 32, 20));
}

TEST (ColourKnobGeometry, InnerDiscGrowsWithTheValueAroundTheCentre)
{
    const juce::Rectangle<float> knob (10.0f, 20.0f, 34.0f, 34.0f);
    EXPECT_TRUE (colourKnobInnerDisc (knob, 0.0f).isEmpty());
    EXPECT_EQ (colourKnobInnerDisc (knob, 0.5f), juce::Rectangle<float> (18.5f, 28.5f, 17.0f, 17.0f));
    EXPECT_EQ (colourKnobInnerDisc (knob, 1.0f), knob);
}

TEST (PopupGeometry, ValueEditorSitsCentredAboveTheKnob)
{
    // The bubble font is 24 high: 38-pixel boxes.
    EXPECT_EQ (bubbleContentSize (60, 24.0f), juce::Rectangle<int> (78, 38));

    // "oct1Slider" at (750, 172, 140, 141) with a 60-pixel text: centred on
    // x 820, raised by 1.2 box heights (45.6, truncated).
    EXPECT_EQ (valueEditorBounds ({ 750, 172, 140, 141 }, 60, 24.0f), juce::Rectangle<int> (781, 126, 78, 38));
    // Odd widths truncate both halves toward zero.
    EXPECT_EQ (valueEditorBounds ({ 0, 100, 101, 97 }, 61, 24.0f), juce::Rectangle<int> (11, 54, 79, 38));
}
