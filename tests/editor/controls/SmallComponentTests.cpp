// Footswitch, LED, pictures, captions and the resize corner.
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/QV_Animation.h"
#include "editor/controls/QV_ColorKnob.h"
#include "editor/controls/QV_ControlContextualMenu.h"
#include "editor/controls/QV_ImageButton.h"
#include "editor/controls/QV_ResizableCornerComponent.h"
#include "editor/controls/QV_ResizableLabel.h"
#include "editor/controls/QV_ScaledImage.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;

namespace
{
// Builds a picture of one colour: the image starts cleared and is then filled, so every pixel
// equals the colour, and because both colours below have an alpha byte of ff, a pixel read back
// from a snapshot compares exactly with EXPECT_EQ.
juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

// Two distinct opaque colours tell at a glance which picture the footswitch shows at its centre;
// the scaled-picture test reuses the first one.
const juce::Colour released { 0xffc02020 };
const juce::Colour pressed { 0xff20c020 };

// Counts buttonClicked calls, so a test can tell a real click from a press that only showed the
// pressed picture.
struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

// Rows of a picture that hold any visible pixel, grouped into bands.
int inkBands (const juce::Image& image)
{
    // Scans the rows top to bottom and counts a new band at each row with ink that follows a row
    // without it, so rows ink, ink, blank, ink give 2.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool ink = false;
        // Pixels with an alpha of 40 or less count as blank, so faint pixels alone do not make a
        // row ink; the scan of a row stops at its first ink pixel.
        for (int x = 0; x < image.getWidth() && ! ink; ++x)
            ink = image.getPixelAt (x, y).getAlpha() > 40;
        if (ink && ! inBand)
            ++bands;
        // Remembers whether the previous row had ink; a blank row ends the current band.
        inBand = ink;
    }
    return bands;
}
} // namespace

// The foreign parameter is a plain juce::AudioParameterFloat, not the product's own parameter
// type.
TEST (ParameterBinding, AParameterOfAnotherClassLeavesTheControlUnboundInsteadOfThrowing)
{
    // Only a programming error passes one, but an exception must never
    // reach the host: the knobs stay inert, the button works without a menu.
    juce::AudioParameterFloat foreign (juce::ParameterID { "X", 1 }, "X", 0.0f, 1.0f, 0.5f);

    quorvia::FilmStripKnob filmKnob (numberedStrip (128, 10, 10), &foreign);
    EXPECT_EQ (filmKnob.getParameter(), nullptr);
    EXPECT_EQ (filmKnob.getContextMenu(), nullptr);
    EXPECT_FALSE (filmKnob.isEnabled());

    quorvia::QV_ColorKnob colourKnob (themeShade, themeText, &foreign);
    EXPECT_EQ (colourKnob.getParameter(), nullptr);
    EXPECT_EQ (colourKnob.getContextMenu(), nullptr);
    EXPECT_FALSE (colourKnob.isEnabled());

    // Unlike the knobs, the button stays enabled and reports index -1.
    quorvia::QV_ImageButton button ("footswitch", &foreign);
    EXPECT_EQ (button.getParameter(), nullptr);
    EXPECT_EQ (button.getContextMenu(), nullptr);
    EXPECT_EQ (button.getParameterIndex(), -1);
    EXPECT_TRUE (button.isEnabled());

    // Bound to the product's own parameter, each knows its index and menu.
    quorvia::FilmStripKnob bound (numberedStrip (128, 10, 10), &processor().parameter (subkarn::dryIndex));
    EXPECT_EQ (bound.getParameterIndex(), subkarn::dryIndex);
    ASSERT_NE (bound.getContextMenu(), nullptr);
    EXPECT_EQ (bound.getContextMenu()->getName(), "contextMenu");
    // The menu exists as a child but has empty bounds until it is asked for.
    EXPECT_TRUE (bound.getContextMenu()->getBounds().isEmpty());
}

TEST (Footswitch, ShowsThePressedPictureOnlyWhileHeldAndClicksOnReleaseOverIt)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    TestWindow window;

    quorvia::QV_ImageButton footswitch ("footswitch", &processor().parameter (subkarn::powerIndex));
    const auto up = filled (120, 140, released);
    // Normal and over both use the released picture, so hovering changes nothing and only the down
    // state shows the pressed one; the leading flags keep the button's own size, rescale the
    // images to it and keep their proportions.
    footswitch.setImages (false, true, true, up, 1.0f, {}, up, 1.0f, {}, filled (120, 140, pressed), 1.0f, {});
    window.addAndMakeVisible (footswitch);
    footswitch.setBounds (200, 200, 120, 140);
    ClickCounter counter;
    footswitch.addListener (&counter);

    EXPECT_NE (footswitch.getContextMenu(), nullptr);
    EXPECT_EQ (footswitch.getParameterIndex(), subkarn::powerIndex);

    // Pixel (60, 70) is the centre of the 120 x 140 button.
    const auto centreColour = [&] { return footswitch.createComponentSnapshot (footswitch.getLocalBounds()).getPixelAt (60, 70); };

    hand.moveToCentre (footswitch);
    EXPECT_EQ (centreColour(), released);
    hand.press();
    EXPECT_EQ (centreColour(), pressed);
    EXPECT_EQ (counter.clicks, 0);
    hand.release();
    EXPECT_EQ (centreColour(), released);
    EXPECT_EQ (counter.clicks, 1);

    // Released elsewhere: no click.
    hand.press();
    // 300 pixels to the right is well past the button's 120-pixel width, so the release happens
    // off it.
    hand.moveBy ({ 300, 0 });
    hand.release();
    EXPECT_EQ (centreColour(), released);
    EXPECT_EQ (counter.clicks, 1);

    // Its menu stays shut, and a right-click (or the middle button) neither
    // clicks nor shows the pressed picture: it must never switch the effect.
    hand.moveToCentre (footswitch);
    for (const int button : { 3, 2 })
    {
        hand.press (button);
        EXPECT_EQ (centreColour(), released) << button;
        hand.release (button);
    }
    pump (200);
    EXPECT_EQ (counter.clicks, 1);
    // No child named "menu" in the window proves the context menu never opened.
    for (auto* child : window.getChildren())
        EXPECT_NE (child->getName(), "menu");

    // The counter is destroyed before the footswitch, so the button must not keep a pointer to it.
    footswitch.removeListener (&counter);
}

TEST (Led, ShowsItsFrameAndIgnoresTheMouseOutsideTheEditMode)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    TestWindow window;

    // Two frames of 25 x 26, as the LED uses.
    QV_Animation led (numberedStrip (2, 25, 26), 2);
    led.setRange (0.0, 1.0);
    window.addAndMakeVisible (led);
    led.setBounds (300, 200, 25, 26);

    struct Case
    {
        double value;
        int frame;
    };
    // 0.99 still shows the first frame; only the full value reaches the second.
    for (const auto c : { Case { 0.0, 0 }, Case { 0.99, 0 }, Case { 1.0, 1 } })
    {
        led.setValue (c.value, juce::dontSendNotification);
        // (12, 13) is the centre of one 25 x 26 frame.
        EXPECT_EQ (frameShownAt (led.createComponentSnapshot (led.getLocalBounds()), { 12, 13 }), c.frame) << c.value;
    }

    led.setValue (0.0, juce::dontSendNotification);
    hand.moveToCentre (led);
    hand.click();
    hand.doubleClick();
    hand.press();
    hand.moveBy ({ 0, -60 });
    hand.release();
    hand.moveToCentre (led);
    hand.wheel (3);
    // Clicks, a double-click, a drag and three wheel notches leave both the value and the position
    // as they were.
    EXPECT_DOUBLE_EQ (led.getValue(), 0.0);
    EXPECT_EQ (led.getPosition(), juce::Point<int> (300, 200));

    // In the edit mode it is dragged and nudged like the knobs.
    led.setDragMode (true);
    hand.moveToCentre (led);
    hand.press();
    hand.moveBy ({ -40, 30 });
    hand.release();
    EXPECT_EQ (led.getPosition(), juce::Point<int> (260, 230));
    hand.tap ("Left");
    EXPECT_EQ (led.getPosition(), juce::Point<int> (259, 230));
    EXPECT_DOUBLE_EQ (led.getValue(), 0.0);
}

TEST (ScaledPicture, DrawsFromTheCornerAtItsScaleAndLeavesTheRestUntouched)
{
    quorvia::QV_ScaledImage picture;
    picture.setBounds (0, 0, 60, 60);
    // A 40 x 40 picture in a 60 x 60 component: at scale 1 it covers up to pixel 39, so (45, 45)
    // stays transparent.
    picture.setImage (filled (40, 40, released));

    auto shot = picture.createComponentSnapshot (picture.getLocalBounds());
    EXPECT_EQ (shot.getPixelAt (39, 39), released);
    EXPECT_EQ (shot.getPixelAt (45, 45).getAlpha(), 0);

    picture.setScale (0.5f);
    // At scale 0.5 it covers 20 x 20 from the corner: (18, 18) is inside, (25, 25) outside.
    shot = picture.createComponentSnapshot (picture.getLocalBounds());
    EXPECT_EQ (shot.getPixelAt (18, 18), released);
    EXPECT_EQ (shot.getPixelAt (25, 25).getAlpha(), 0);

    // A picture that failed to load draws nothing.
    picture.setImage ({});
    EXPECT_EQ (picture.createComponentSnapshot (picture.getLocalBounds()).getPixelAt (5, 5).getAlpha(), 0);
}

TEST (Caption, NeverDrawsMoreThanTwoLinesHoweverNarrow)
{
    QV_ResizableLabel caption ("caption", "ONE TWO THREE FOUR FIVE SIX");
    caption.setFont (juce::Font (20.0f));
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, themeText);
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    // Tall enough for six lines; JUCE's own labels would use them.
    for (const auto width : { 300, 90, 40 })
    {
        caption.setSize (width, 200);
        const auto shot = caption.createComponentSnapshot (caption.getLocalBounds());
        // At 300, 90 and 40 pixels wide the six words must give one or two bands of ink, never
        // more.
        const auto bands = inkBands (shot);
        EXPECT_GE (bands, 1) << width;
        EXPECT_LE (bands, 2) << width;
    }

    // Whatever look it inherits, it draws itself.
    juce::LookAndFeel_V4 other;
    caption.setLookAndFeel (&other);
    caption.setSize (40, 200);
    EXPECT_LE (inkBands (caption.createComponentSnapshot (caption.getLocalBounds())), 2);
    // The look is reset before the local one is destroyed, since the caption would otherwise keep
    // a pointer to it.
    caption.setLookAndFeel (nullptr);
}

TEST (ResizeCorner, VisibleOnlyUnderTheMouseAndDoubleClickRestoresTheDefaultSize)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    TestWindow window;

    // Stands in for the editor: resized by its corner within limits at a
    // fixed aspect ratio.
    juce::Component editor;
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 700, 540);
    juce::ComponentBoundsConstrainer limits;
    // The editor may be sized from 466 x 360 to 850 x 620, always at 700 : 540.
    limits.setSizeLimits (466, 360, 850, 620);
    limits.setFixedAspectRatio (700.0 / 540.0);

    quorvia::QV_ResizableCornerComponent corner (&editor, &limits);
    corner.setDefaultSize (700, 540);
    editor.addAndMakeVisible (corner);
    // The corner starts invisible, so only hovering can raise its alpha to 1.
    corner.setAlpha (0.0f);
    // The plain editor does not lay out its children, so the corner is put back in its
    // bottom-right 20 x 20 after every resize.
    const auto placeCorner = [&] { corner.setBounds (editor.getWidth() - 20, editor.getHeight() - 20, 20, 20); };
    placeCorner();

    hand.moveTo (corner, { 17, 17 });
    EXPECT_EQ (corner.getAlpha(), 1.0f);
    hand.press();
    // Dragging up and left by (200, 100) shrinks the editor; the constrainer keeps the ratio
    // within 0.01 and the width at 466 or more.
    hand.moveBy ({ -200, -100 });
    hand.release();
    EXPECT_LT (editor.getWidth(), 700);
    EXPECT_NEAR (static_cast<double> (editor.getWidth()) / editor.getHeight(), 700.0 / 540.0, 0.01);
    EXPECT_GE (editor.getWidth(), 466);

    placeCorner();
    hand.moveTo (corner, { 17, 17 });
    // The double-click restores the 700 x 540 default size and leaves the top-left corner at (10,
    // 10).
    hand.doubleClick();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (10, 10, 700, 540));

    // Once the mouse leaves, the corner's alpha drops back to 0.
    hand.moveAway();
    EXPECT_EQ (corner.getAlpha(), 0.0f);
}
