// The embedded pictures as the editor gets them: sizes and frame layouts,
// knob strips that turn the pointer (and nothing else) through the sweep,
// an LED that lights, plates that hide the printed legends, a logo in black.

#include "resources/SubkarnAssets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using subkarn::assets::Picture;
using subkarn::assets::picture;

// Used to convert between degrees and radians in the angle checks.
constexpr float pi = 3.14159265f;

struct Size
{
    Picture picture;
    const char* name;
    int width, height;
};

// The knob strips stack 128 frames vertically: 128 × 141 = 18048 rows and 128 × 97 = 12416 rows.
// The LED's 52 rows are two frames of 26.
const Size sizes[] = {
    { Picture::backdrop, "backdrop", 1400, 1080 },
    { Picture::pedal, "pedal", 495, 879 },
    { Picture::knobOct1, "knobOct1", 140, 18048 },
    { Picture::knobOct2, "knobOct2", 140, 18048 },
    { Picture::knobDry, "knobDry", 100, 12416 },
    { Picture::led, "led", 25, 52 },
    { Picture::footswitchUp, "footswitchUp", 484, 585 },
    { Picture::footswitchDown, "footswitchDown", 484, 585 },
    { Picture::plateSquare1, "plateSquare1", 159, 43 },
    { Picture::plateSquare2, "plateSquare2", 155, 43 },
    { Picture::plateFiltEnv, "plateFiltEnv", 155, 43 },
    { Picture::plateDrive, "plateDrive", 155, 43 },
    { Picture::aboutLogo, "aboutLogo", 165, 32 },
};

// This is the plain mean of red, green and blue in the range 0 to 1, ignoring alpha. Callers that
// care about transparency weight the result by alpha themselves.
float brightness (juce::Colour c)
{
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

// Where a knob sits in its frames: the layout puts each frame's top left on
// the pedal so that these centres land on the knob positions.
struct Strip
{
    Picture picture;
    const char* name;
    int frameWidth, frameHeight;
    // The centre is in frame coordinates, measured in pixels from the frame's top left. The radius
    // is the knob cap's radius in pixels.
    float cx, cy, radius;
};

const Strip strips[] = {
    { Picture::knobOct1, "knobOct1", 140, 141, 70.0f, 70.0f, 49.0f },
    { Picture::knobOct2, "knobOct2", 140, 141, 70.0f, 70.0f, 49.0f },
    { Picture::knobDry, "knobDry", 100, 97, 50.0f, 48.0f, 32.0f },
};
// Must agree with the strip heights above: a frame's height times this count gives the strip's
// height.
constexpr int frames = 128;

// The mapping is linear from −150 degrees at frame 0 to +150 at frame 127. For example, frame 63
// gives (63/127 − 0.5) × 300 ≈ −1.2.
float expectedAngle (int frame)
{
    return (static_cast<float> (frame) / (frames - 1) - 0.5f) * 300.0f;
}

// The pointer's direction in degrees clockwise from straight up: the mean
// direction of the bright pixels on the knob's cap.
float pointerAngle (const juce::Image& strip, const Strip& s, int frame)
{
    // The whole strip is read, and the rows for one frame start at frame × frameHeight.
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    float sx = 0.0f, sy = 0.0f;
    for (int y = 0; y < s.frameHeight; ++y)
    {
        for (int x = 0; x < s.frameWidth; ++x)
        {
            // Adding 0.5 measures from each pixel's centre rather than its corner.
            const float dx = static_cast<float> (x) + 0.5f - s.cx, dy = static_cast<float> (y) + 0.5f - s.cy;
            const float r = std::sqrt (dx * dx + dy * dy);
            // Only a ring between 0.25 and 0.6 of the radius is counted, which keeps out the cap's
            // centre and its rim. For the 49-pixel knobs this is 12.25 to 29.4 pixels from the
            // centre.
            if (r < 0.25f * s.radius || r > 0.6f * s.radius)
                continue;
            const auto c = data.getPixelColour (x, frame * s.frameHeight + y);
            if (brightness (c) > 0.6f)
            {
                // Adding unit vectors gives every bright pixel the same weight whatever its
                // distance, so the sum points along the pointer.
                sx += dx / r;
                sy += dy / r;
            }
        }
    }
    // Screen y grows downward, so atan2(sx, −sy) gives 0 for a pointer straight up and +90 for one
    // pointing right, i.e. clockwise degrees.
    return std::atan2 (sx, -sy) * 180.0f / pi;
}

TEST (Pictures, DecodeToTheirStatedSizes)
{
    for (const auto& s : sizes)
    {
        const auto image = picture (s.picture);
        ASSERT_TRUE (image.isValid()) << s.name;
        EXPECT_EQ (image.getWidth(), s.width) << s.name;
        EXPECT_EQ (image.getHeight(), s.height) << s.name;
    }
}

// Equal pixel-data pointers show that both calls return the same decoded image.
TEST (Pictures, AreDecodedOncePerProcess)
{
    // The same pixel data, not a second decoding.
    for (const auto& s : sizes)
        EXPECT_EQ (picture (s.picture).getPixelData(), picture (s.picture).getPixelData()) << s.name;
}

TEST (KnobStrips, EveryFrameHoldsTheKnobAtTheSameCentre)
{
    for (const auto& s : strips)
    {
        const auto strip = picture (s.picture);
        // The strip must hold exactly 128 frames of the stated height and nothing more.
        ASSERT_EQ (strip.getHeight(), frames * s.frameHeight) << s.name;
        for (int f = 0; f < frames; ++f)
        {
            const int top = f * s.frameHeight;
            const auto centre = strip.getPixelAt (static_cast<int> (s.cx), top + static_cast<int> (s.cy));
            // This sample lies 2 pixels inside the top of the cap. For the 141-row knobs that is
            // row 21 + 2 = 23 of the frame.
            const auto edge = strip.getPixelAt (static_cast<int> (s.cx), top + static_cast<int> (s.cy - s.radius) + 2);
            // This sample lies 6 pixels above the top of the cap, where it must be nearly
            // transparent. It is taken above the knob because any shadow falls downward.
            const auto outside = strip.getPixelAt (static_cast<int> (s.cx), top + static_cast<int> (s.cy - s.radius) - 6);
            EXPECT_EQ (centre.getAlpha(), 255) << s.name << " frame " << f;
            EXPECT_EQ (edge.getAlpha(), 255) << s.name << " frame " << f;
            EXPECT_LT (outside.getAlpha(), 40) << s.name << " frame " << f; // shadows fall down and right
            // The top-left pixel of every frame must be fully transparent.
            EXPECT_EQ (strip.getPixelAt (0, top).getAlpha(), 0) << s.name << " frame " << f;
        }
    }
}

// Every frame's measured pointer must lie within 2.5 degrees of the linear sweep.
TEST (KnobStrips, PointerSweepsFromSevenToFiveOclock)
{
    for (const auto& s : strips)
    {
        const auto strip = picture (s.picture);
        for (int f = 0; f < frames; ++f)
            EXPECT_NEAR (pointerAngle (strip, s, f), expectedAngle (f), 2.5f) << s.name << " frame " << f;
    }
}

// Compares frame 0 with frame 127 pixel by pixel. Differences are allowed only along the two
// pointer positions, −150 and +150 degrees.
TEST (KnobStrips, FirstAndLastFramesDifferOnlyWhereThePointerIs)
{
    for (const auto& s : strips)
    {
        const auto strip = picture (s.picture);
        const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
        const int last = (frames - 1) * s.frameHeight;

        // along is the distance along the pointer direction (sin a, −cos a), and across is the
        // distance to either side of it. The band runs from 4 pixels behind the centre to 0.8 of
        // the radius out. Its half-width is 0.12 × radius + 3, which is 8.88 pixels for the
        // 49-pixel knobs.
        auto nearPointer = [&] (float dx, float dy, float degrees) {
            const float a = degrees * pi / 180.0f;
            const float along = dx * std::sin (a) - dy * std::cos (a);
            const float across = std::abs (dx * std::cos (a) + dy * std::sin (a));
            return along > -4.0f && along < 0.8f * s.radius && across < 0.12f * s.radius + 3.0f;
        };

        int atPointer = 0, elsewhere = 0;
        for (int y = 0; y < s.frameHeight; ++y)
        {
            for (int x = 0; x < s.frameWidth; ++x)
            {
                const auto a = data.getPixelColour (x, y), b = data.getPixelColour (x, last + y);
                const int diff = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                // Channel differences of 12 or less count as no change.
                if (diff <= 12)
                    continue;
                const float dx = static_cast<float> (x) + 0.5f - s.cx, dy = static_cast<float> (y) + 0.5f - s.cy;
                if (nearPointer (dx, dy, -150.0f) || nearPointer (dx, dy, 150.0f))
                    ++atPointer;
                else
                    ++elsewhere;
            }
        }
        // More changed pixels than the radius in pixels (over 49 for the octave knobs) show that
        // the pointer really moved.
        EXPECT_GT (atPointer, static_cast<int> (s.radius)) << s.name;
        EXPECT_EQ (elsewhere, 0) << s.name;
    }
}

TEST (Led, LitFrameIsBrighterAndRedAndItsGlowStaysInTheFrame)
{
    const auto strip = picture (Picture::led);
    ASSERT_TRUE (strip.isValid());
    // The LED strip holds two 25×26 frames, unlit on top and lit below.
    const int w = 25, h = 26;

    auto meanBrightness = [&] (int frame) {
        float sum = 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = strip.getPixelAt (x, frame * h + y);
                // Weighting by alpha means transparent pixels add nothing to the mean.
                sum += brightness (c) * c.getFloatAlpha();
            }
        return sum / static_cast<float> (w * h);
    };
    // The lit frame must be more than 1.5 times as bright as the unlit one.
    EXPECT_GT (meanBrightness (1), meanBrightness (0) * 1.5f);

    // This point is near the middle of the lit frame, where the lens is expected to be strongly
    // red.
    const auto lens = strip.getPixelAt (12, h + 12);
    EXPECT_GT (lens.getRed(), 200);
    EXPECT_GT (lens.getRed(), lens.getBlue());

    for (int frame : { 0, 1 })
        for (int i = 0; i < w; ++i)
        {
            // The top and bottom rows of both frames must be nearly transparent, so the lit
            // frame's glow stays inside its own 26 rows.
            EXPECT_LT (strip.getPixelAt (i, frame * h).getAlpha(), 10) << "frame " << frame << " top edge";
            EXPECT_LT (strip.getPixelAt (i, frame * h + h - 1).getAlpha(), 10) << "frame " << frame << " bottom edge";
        }
}

TEST (Footswitch, TransparentButForTheSwitchAndPressedLooksDifferent)
{
    const auto up = picture (Picture::footswitchUp), down = picture (Picture::footswitchDown);
    ASSERT_TRUE (up.isValid() && down.isValid());
    const float cx = 242.0f, cy = 292.0f; // the switch's centre: (245, 600) in the pedal

    int changed = 0;
    for (int y = 0; y < up.getHeight(); ++y)
    {
        for (int x = 0; x < up.getWidth(); ++x)
        {
            const float dx = static_cast<float> (x) - cx, dy = static_cast<float> (y) - cy;
            const float r = std::sqrt (dx * dx + dy * dy);
            // Beyond 130 pixels from the switch centre, both pictures must be fully transparent.
            // Inside that circle, any pixel that differs between them must lie within 50 pixels of
            // the centre.
            if (r > 130.0f)
            {
                ASSERT_EQ (up.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                ASSERT_EQ (down.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
            else if (up.getPixelAt (x, y) != down.getPixelAt (x, y))
            {
                ++changed;
                EXPECT_LT (r, 50.0f) << "only the plunger and its shadow move: " << x << ", " << y;
            }
        }
    }
    // More than 500 differing pixels show that the pressed picture really differs.
    EXPECT_GT (changed, 500);
    EXPECT_EQ (up.getPixelAt (242, 292).getAlpha(), 255);
}

TEST (Pedal, PlatesCoverTheLegendsPrintedUnderThem)
{
    const auto pedal = picture (Picture::pedal);
    ASSERT_TRUE (pedal.isValid());
    // The corner is transparent, while the point at (247, 440) is solid body.
    EXPECT_EQ (pedal.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (pedal.getPixelAt (247, 440).getAlpha(), 255);

    // Light pixels above these channel thresholds count as legend ink.
    auto isInk = [] (juce::Colour c) { return c.getRed() > 170 && c.getGreen() > 160 && c.getBlue() > 140; };

    // Plate positions in the pedal; each plate's own body ends 3 pixels
    // short of its picture's right and bottom edges (room for its shadow).
    const juce::Rectangle<int> plates[] = { { 45, 229, 155 - 3, 43 - 3 }, { 299, 229, 159 - 3, 43 - 3 } };
    // Ink inside the plate's rectangle shrunk by 1 pixel counts as covered. Any ink in the 5-pixel
    // margin around it, or on the plate's outermost pixel ring, counts as showing.
    for (const auto& plate : plates)
    {
        int under = 0, around = 0;
        const auto area = plate.expanded (5);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isInk (pedal.getPixelAt (x, y)))
                    ++(plate.reduced (1).contains (x, y) ? under : around);
        EXPECT_GT (under, 150) << "a legend under the plate at " << plate.toString();
        EXPECT_EQ (around, 0) << "legend showing round the plate at " << plate.toString();
    }
}

TEST (Logo, IsBlackInkAtItsOwnSize)
{
    auto logo = subkarn::assets::logo();
    ASSERT_NE (logo, nullptr);

    // The editor fits it into a box 0.24 times its own size: about 206 x 60.
    const auto bounds = logo->getDrawableBounds();
    // At the 0.24 scale, a drawable width of about 858 gives the 206 the editor expects.
    EXPECT_NEAR (bounds.getWidth() * 0.24f, 206.0f, 12.0f);
    EXPECT_NEAR (bounds.getHeight() * 0.24f, 60.0f, 6.0f);

    juce::Image image (juce::Image::ARGB, 430, 125, true);
    {
        juce::Graphics g (image);
        // Drawn centred into a canvas a little larger than twice the editor's box.
        logo->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 0)
                continue;
            ++ink;
            // Forcing alpha to 255 lets partly covered edge pixels pass, as long as their colour
            // is black.
            ASSERT_EQ (c.withAlpha (juce::uint8 (255)), juce::Colours::black) << x << ", " << y;
        }
    // More than 5000 inked pixels show that the logo really drew rather than leaving the canvas
    // empty.
    EXPECT_GT (ink, 5000);

    // And the editor's recolouring finds it.
    EXPECT_TRUE (logo->replaceColour (juce::Colours::black, juce::Colour (0xfff0e9de)));
}

TEST (Logo, AboutPictureIsLightInkOnTransparent)
{
    const auto about = picture (Picture::aboutLogo);
    ASSERT_TRUE (about.isValid());
    int ink = 0;
    for (int y = 0; y < about.getHeight(); ++y)
        for (int x = 0; x < about.getWidth(); ++x)
            if (about.getPixelAt (x, y).getAlpha() > 128)
            {
                ++ink;
                EXPECT_GT (brightness (about.getPixelAt (x, y)), 0.9f);
            }
    EXPECT_GT (ink, 400);
    EXPECT_EQ (about.getPixelAt (0, 0).getAlpha(), 0);
}
} // namespace
