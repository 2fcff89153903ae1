// The window's look and feel: menu items, fonts and text areas by
// component name, bubbles and combo boxes, as drawn.
#include "editor/controls/QV_ColorKnobLAF.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "resources/SubkarnAssets.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace subkarn::test;

namespace
{
// Opaque white passed to drawPopupMenuItem as the text colour, so drawn pixels can be compared
// exactly against it, as the tick test does at the dot's centre.
const juce::Colour itemText { 0xffffffff };

// Renders one popup menu item into a fresh, fully transparent image with no shortcut text and no
// icon, so every pixel read afterwards is one the look and feel itself drew.
juce::Image drawItem (juce::LookAndFeel& lf, int width, int height, bool active, bool highlighted, bool ticked,
                      const juce::String& text = "Lock parameter", bool separator = false)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    lf.drawPopupMenuItem (g, { 0, 0, width, height }, separator, active, highlighted, ticked, false, text, {},
                          nullptr, &itemText);
    return image;
}

// Highest alpha inside the area, or 0 when nothing was drawn there; tests use 0 to prove an area
// stayed empty and 255 to prove something fully covered a pixel in it.
int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return best;
}

// Counts rows from the first to the last one holding a pixel above half alpha, so faint
// antialiased fringes are ignored; 0 for an empty image. Ink on rows 10 to 24 gives 15.
int inkHeight (const juce::Image& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Translucent colours come back from an image with premultiplication's rounding.
bool nearColour (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= 1 && std::abs (a.getRed() - b.getRed()) <= 2
           && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2;
}

// Two fonts count as the same when face name, style and height all match; the float height is
// compared with approximatelyEqual rather than ==.
bool sameFont (const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
           && juce::approximatelyEqual (a.getHeight(), b.getHeight());
}
} // namespace

TEST (MenuItemDrawing, HighlightIsARoundedBarEvenWhenInactive)
{
    pluginLookAndFeel lf;
    const auto bar = lf.findColour (juce::PopupMenu::highlightedBackgroundColourId);

    // The same bar is expected whether or not the item is active, so highlight drawing must not
    // depend on the active flag.
    for (const auto active : { true, false })
    {
        const auto image = drawItem (lf, 300, 40, active, true, false, {});
        // The bar: inside a 2-pixel inset, 4 in from the sides and 2 from
        // the top and bottom, with rounded corners.
        EXPECT_EQ (image.getPixelAt (150, 20), bar) << active;
        // The bar starts at x 6 and y 4: x 7 is inside it, x 5 is just left of it and row 3 just
        // above it, while (6, 4) is its top-left pixel, left empty by the rounded corner.
        EXPECT_EQ (image.getPixelAt (7, 20), bar) << active;
        EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0) << active;
        EXPECT_EQ (image.getPixelAt (150, 3).getAlpha(), 0) << active;
        EXPECT_EQ (image.getPixelAt (6, 4).getAlpha(), 0) << "corner " << active;
    }

    // The colour knobs keep JUCE's full rectangle.
    quorvia::QV_ColorKnobLAF knobLook;
    // This look and feel fills from the item's very edge, so pixel (1, 1), outside the window
    // look's inset, already carries the highlight colour.
    const auto image = drawItem (knobLook, 300, 40, true, true, false, {});
    EXPECT_EQ (image.getPixelAt (1, 1), knobLook.findColour (juce::PopupMenu::highlightedBackgroundColourId));
}

TEST (MenuItemDrawing, InactiveTextIsDrawnAtThirtyPercent)
{
    pluginLookAndFeel lf;
    const juce::Rectangle<int> textArea (50, 0, 250, 40);
    // The text area from x 50 leaves out the icon area. Active text reaches nearly full alpha;
    // inactive text peaks near 77, which is 30% of 255 (76.5), within 3.
    EXPECT_GT (maxAlphaIn (drawItem (lf, 300, 40, true, false, false), textArea), 240);
    EXPECT_NEAR (maxAlphaIn (drawItem (lf, 300, 40, false, false, false), textArea), 77, 3);
}

TEST (MenuItemDrawing, TickIsATenPixelDot)
{
    // For a 300 x 40 item the icon area is (5, 5, 39, 30): the dot's corner
    // sits 4 up and left of its centre (24.5, 20).
    pluginLookAndFeel windowLook;
    quorvia::QV_ColorKnobLAF knobLook;
    // Both looks and feels must draw the same dot at the same place.
    for (auto* lf : std::initializer_list<juce::LookAndFeel*> { &windowLook, &knobLook })
    {
        const auto image = drawItem (*lf, 300, 40, true, false, true, {});
        // (25, 21) lies inside the dot and is fully in the text colour; the strips above row 15,
        // below row 26 and right of column 32 must stay empty, and (20, 16), the corner of the
        // dot's bounding box, stays mostly clear if the dot is round.
        EXPECT_EQ (image.getPixelAt (25, 21), itemText);
        EXPECT_EQ (maxAlphaIn (image, { 20, 16, 11, 11 }), 255);
        // Nothing of a tick mark outside the dot, and the dot is round.
        EXPECT_EQ (maxAlphaIn (image, { 0, 0, 300, 15 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { 0, 27, 300, 13 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { 33, 0, 267, 40 }), 0);
        EXPECT_LT (image.getPixelAt (20, 16).getAlpha(), 100);
    }
}

TEST (MenuItemDrawing, FontShrinksToTheItemHeightOverOnePointThree)
{
    pluginLookAndFeel lf;
    // Worked numbers: 40 / 1.3 = 30.77 and 26 / 1.3 = 20, while 60 / 1.3 = 46.15 is above 34, so
    // the 60-pixel item keeps the full font.
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 34.0f);

    // The menu font is 34; a 40-pixel item holds 30.77, a 26-pixel one 20,
    // a 60-pixel one the whole 34.
    const auto h60 = inkHeight (drawItem (lf, 300, 60, true, false, false, "H"));
    // Ink heights are compared as ratios to the 60-pixel item's rather than in pixels, so the
    // letter's own proportion of the font height cancels out; the ASSERT keeps the divisor from
    // being tiny or zero.
    const auto h40 = inkHeight (drawItem (lf, 300, 40, true, false, false, "H"));
    const auto h26 = inkHeight (drawItem (lf, 300, 26, true, false, false, "H"));
    ASSERT_GT (h60, 15);
    EXPECT_NEAR (static_cast<double> (h40) / h60, 30.77 / 34.0, 0.05);
    EXPECT_NEAR (static_cast<double> (h26) / h60, 20.0 / 34.0, 0.05);
}

TEST (MenuItemDrawing, SeparatorIsADarkAndALightLine)
{
    pluginLookAndFeel lf;
    // In a 10-pixel separator, row 4 holds a 20% black line (alpha 0x33) and row 5 a 40% white
    // one; the check on rows 6 to 9 shows nothing is drawn below them.
    const auto image = drawItem (lf, 200, 10, true, false, false, {}, true);
    EXPECT_EQ (image.getPixelAt (100, 4).getARGB(), 0x33000000u);
    EXPECT_EQ (image.getPixelAt (100, 5).getARGB(), juce::Colour (0x66ffffff).getARGB());
    EXPECT_EQ (image.getPixelAt (2, 4).getAlpha(), 0) << "5 pixels in from each side";
    EXPECT_EQ (maxAlphaIn (image, { 0, 6, 200, 4 }), 0);
}

TEST (LookAndFeelFonts, LabelFontFollowsTheComponentName)
{
    pluginLookAndFeel lf;
    // Expected fonts are built from the bundled faces at fixed heights, so a match shows the look
    // and feel chose both that face and that height.
    const auto regular = [] (float h) { return juce::Font (subkarn::assets::regularFace()).withHeight (h); };
    const auto bold = [] (float h) { return juce::Font (subkarn::assets::boldFace()).withHeight (h); };

    struct Case
    {
        const char* name;
        juce::Font font;
    };
    // The last three names fall to bold 24: "TRACK", the empty name and "presetMenu2" show that a
    // name must match exactly, not just start the same.
    const Case cases[] {
        { "presetMenu", regular (28) },
        { "pluginVersion", regular (18) },
        { "circuitMenu", bold (20) },
        // The About box reads at 11 pixels or more at the default size.
        { "about_title", bold (32) },
        { "about_contentBox", regular (24) },
        { "about_versionLabel", regular (22) },
        { "about_footerLabel", regular (22) },
        { "TRACK", bold (24) },
        { "", bold (24) },
        { "presetMenu2", bold (24) },
    };
    for (const auto& c : cases)
    {
        juce::Label label (c.name, "text");
        const auto font = lf.getLabelFont (label);
        EXPECT_TRUE (sameFont (font, c.font)) << c.name << ": " << font.getTypefaceName() << " "
                                              << font.getTypefaceStyle() << " " << font.getHeight();
    }
    // Pins the bundled bold face itself, so the cases above cannot all pass with both sides built
    // from a wrong face.
    EXPECT_EQ (bold (24).getTypefaceName(), "PT Sans");
    EXPECT_EQ (bold (24).getTypefaceStyle(), "Bold");

    juce::Slider slider;
    // Slider value bubbles share the bold 24 default and are placed above the slider.
    EXPECT_TRUE (sameFont (lf.getSliderPopupFont (slider), bold (24)));
    EXPECT_EQ (lf.getSliderPopupPlacement (slider), juce::BubbleComponent::above);
}

TEST (LookAndFeelComboBoxes, TextAreaAndFontFollowTheName)
{
    pluginLookAndFeel lf;
    struct Case
    {
        const char* name;
        int w, h;
        juce::Rectangle<int> text;
        bool regularFace;
    };
    // For the logo menu, JUCE's own width would be 206 + 3 - 60 = 149; the look and feel gives
    // 161, 12 more.
    const Case cases[] {
        // 12 pixels wider than JUCE's own (w + 3 - h) for the logo menu.
        { "logoMenu", 206, 60, { 1, 1, 161, 58 }, true },
        { "presetMenu", 450, 54, { 1, 0, 449, 53 }, true },
        { "circuitMenu", 120, 34, { 1, 0, 119, 33 }, false },
    };
    for (const auto& c : cases)
    {
        juce::ComboBox box (c.name);
        // The look and feel is set before the resize, so the resize lays out the text label with
        // it.
        box.setLookAndFeel (&lf);
        box.setSize (c.w, c.h);

        juce::Label* text = nullptr;
        // Whichever Label child comes last is taken as the box's text label.
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                text = label;
        ASSERT_NE (text, nullptr) << c.name;
        EXPECT_EQ (text->getName(), c.name);
        EXPECT_EQ (text->getBounds(), c.text) << c.name;

        const auto font = lf.getComboBoxFont (box);
        // The logo and preset menus use the bundled regular face at 24; the circuit menu uses a
        // 28-pixel font with the default typeface.
        if (c.regularFace)
            EXPECT_TRUE (sameFont (font, juce::Font (subkarn::assets::regularFace()).withHeight (24.0f))) << c.name;
        else
            EXPECT_TRUE (sameFont (font, juce::Font (28.0f))) << c.name;
        // Cleared before the box goes out of scope, so the box no longer points at the look and
        // feel when either is destroyed.
        box.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeelComboBoxes, FlatFieldWithoutArrow)
{
    pluginLookAndFeel lf;
    juce::ComboBox box ("circuitMenu");
    box.setLookAndFeel (&lf);
    // Arrow and button colours are red, so any arrow or button drawing would show up in the inner
    // area checked below.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, themeText);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::buttonColourId, juce::Colours::red);
    box.setSize (120, 34);

    juce::Image image (juce::Image::ARGB, 120, 34, true);
    juce::Graphics g (image);
    // The button area passed is 34 pixels wide at x 86; the look and feel must draw nothing there.
    lf.drawComboBox (g, 120, 34, false, 86, 0, 34, 34, box);

    // Only the outline is drawn: both edge columns in the outline colour, and the interior from
    // (1, 1) stays empty.
    EXPECT_EQ (image.getPixelAt (0, 17), themeText);
    EXPECT_EQ (image.getPixelAt (119, 17), themeText);
    EXPECT_EQ (maxAlphaIn (image, { 1, 1, 118, 32 }), 0) << "no arrow, no button";
    box.setLookAndFeel (nullptr);
}

TEST (LookAndFeelBubbles, BoxWithoutPointerWhereverTheTipIs)
{
    pluginLookAndFeel lf;
    // A bubble with a fixed content size and no content, needed only as the component argument to
    // drawBubble.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override
        {
            w = 100;
            h = 40;
        }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setLookAndFeel (&lf);

    const juce::Rectangle<float> body (20.0f, 20.0f, 100.0f, 40.0f);
    // Tips below, above and to the right of the body; in each case the strips beyond the body,
    // where a pointer would be drawn, stay empty, leaving a 2-pixel margin around the body
    // unchecked.
    for (const auto tip : { juce::Point<float> (70.0f, 110.0f), juce::Point<float> (70.0f, 2.0f),
                            juce::Point<float> (150.0f, 40.0f) })
    {
        juce::Image image (juce::Image::ARGB, 160, 120, true);
        juce::Graphics g (image);
        lf.drawBubble (g, bubble, tip, body);
        EXPECT_TRUE (nearColour (image.getPixelAt (70, 40), lf.findColour (juce::BubbleComponent::backgroundColourId)));
        EXPECT_EQ (maxAlphaIn (image, { 0, 62, 160, 58 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { 0, 0, 160, 18 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { 122, 0, 38, 120 }), 0);
    }
    bubble.setLookAndFeel (nullptr);
}

TEST (LookAndFeelMenus, OpenInsideTheParentOfTheControl)
{
    pluginLookAndFeel lf;
    // control has window as its parent; loose and fallback have none.
    juce::Component window, control, loose, fallback;
    window.addChildComponent (control);

    using Options = juce::PopupMenu::Options;
    // The target's parent wins over an explicit parent component; the parent component is used
    // only when the target has no parent, and with neither the result is null.
    EXPECT_EQ (lf.getParentComponentForMenuOptions (Options().withTargetComponent (&control)), &window);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (Options().withTargetComponent (&control).withParentComponent (&fallback)),
               &window);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (Options().withTargetComponent (&loose).withParentComponent (&fallback)),
               &fallback);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (Options().withTargetComponent (&loose)), nullptr);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (Options()), nullptr);
}
