// The About box: its panel's layout and texts, the picture it paints, and
// the close button under a real click.
#include "services/about/QV_NewAboutComponent.h"
#include "tests/services/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace subkarn::test;
using quorvia::QV_AboutGUI;
using quorvia::QV_NewAboutComponent;

namespace
{
// The editor's canvas at its native size, with the About box over it.
struct Canvas : juce::Component
{
    // The look is set before the hidden box is added, so the box and its panel draw with the
    // editor's colours. The box then takes the canvas's full 1400 x 1080 area.
    Canvas()
    {
        setLookAndFeel (&look);
        addChildComponent (about);
        setSize (1400, 1080);
        about.setBounds (getLocalBounds());
    }
    // Clears the look before the members go: the About box is destroyed first and the look last,
    // so nothing is left pointing at a destroyed look.
    ~Canvas() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808890)); }

    // Declared before the About box, so it is built before it and outlives it.
    EditorLook look;
    QV_NewAboutComponent about;
};
} // namespace

TEST (AboutBox, LaysOutItsPanelWithTheNamedTexts)
{
    Canvas canvas;
    EXPECT_FALSE (canvas.about.isVisible()) << "built hidden";
    const auto& panel = canvas.about.aboutPanel;
    // Centred in the 1400 x 1080 canvas: (1400 - 570) / 2 = 415 and (1080 - 680) / 2 = 200.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (415, 200, 570, 680)) << "centred";

    struct Row
    {
        const juce::Component& component;
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // Bounds are in the panel's own coordinates; the close button spans 520 to 568, 2 pixels short
    // of the panel's 570-pixel width.
    const Row rows[] = {
        { panel.title, "about_title", { 0, 66, 570, 44 } },
        { panel.versionLabel, "about_versionLabel", { 0, 112, 570, 72 } },
        { panel.contentBox, "about_contentBox", { 18, 196, 534, 438 } },
        { panel.footerLabel, "about_footerLabel", { 0, 636, 570, 34 } },
        { panel.closeButton, "about_closeButton", { 520, 0, 48, 48 } },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.component.getName(), row.name);
        EXPECT_EQ (row.component.getBounds(), row.bounds) << row.name;
        EXPECT_TRUE (row.component.isVisible()) << row.name;
    }

    EXPECT_EQ (panel.title.getText(), "Subkarn");
    EXPECT_EQ (panel.versionLabel.getText(), "v1.2.1\r\n(b0028.d553bb9)\r\nFramework version: b0791.2b5f2b8");
    EXPECT_TRUE (panel.contentBox.getText().startsWith ("Analog modeled monophonic octaver pedal.\r\n\r\n"));
    // What an interactive program under the GPL tells its user.
    for (const auto* words : { "free software", "GNU General Public License, version 3", "ABSOLUTELY NO WARRANTY",
                               "Source code: www.quorvia.com/subkarn/source", "Licence: www.gnu.org/licenses/gpl-3.0.html" })
        EXPECT_TRUE (panel.contentBox.getText().contains (words)) << words;
    // Carriage returns are stripped so each "\r\n" counts as one newline. The text before the
    // first "\n\n\n" equals the whole text only when no three newlines follow each other.
    EXPECT_EQ (panel.contentBox.getText().removeCharacters ("\r").upToFirstOccurrenceOf ("\n\n\n", false, false),
               panel.contentBox.getText().removeCharacters ("\r"))
        << "blank lines, never two in a row";
    const auto year = juce::String (juce::Time::getCurrentTime().getYear());
    // The previous year is accepted as well as the current one.
    EXPECT_TRUE (panel.footerLabel.getText().endsWith (year) || panel.footerLabel.getText().endsWith (juce::String (year.getIntValue() - 1)));
    EXPECT_EQ (panel.closeButton.getButtonText(), "x");

    for (auto* label : { &panel.title, &panel.versionLabel, &panel.contentBox, &panel.footerLabel })
    {
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_FALSE (label->isEditable());
    }
}

TEST (AboutBox, PaintsADimmedCanvasAndTheRoundedPanelWithTheLogo)
{
    Canvas canvas;
    canvas.about.setVisible (true);
    // At scale 1.0 each picture pixel is one canvas pixel, so panel offsets below can be read
    // directly.
    const auto picture = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);
    writePicture (picture, "about-box.png");

    const auto at = [&] (int x, int y) { return picture.getPixelAt (x, y); };
    const auto panelOrigin = canvas.about.aboutPanel.getPosition();
    const auto inPanel = [&] (int x, int y) { return at (panelOrigin.x + x, panelOrigin.y + y); };

    // 0x33000000 over the canvas colour.
    const auto dimmed = juce::Colour (0xff808890).overlaidWith (juce::Colour (0x33000000));
    // Allows a difference of 1 per channel, for rounding when the dimming is blended.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
               && std::abs (a.getBlue() - b.getBlue()) <= 1;
    };
    EXPECT_TRUE (near (at (20, 20), dimmed)) << at (20, 20).toString();
    // The panel's pixel (1, 1) lies outside its rounded corner, so it shows the dimmed canvas, not
    // the panel.
    EXPECT_TRUE (near (inPanel (1, 1), dimmed)) << "the rounded corner leaves the canvas";

    EXPECT_EQ (inPanel (40, 90).getARGB(), 0xff393a3cu) << "the panel";
    EXPECT_EQ (inPanel (285, 1).getARGB(), 0xffffffffu) << "the white outline";
    EXPECT_EQ (inPanel (1, 340).getARGB(), 0xffffffffu);

    // The logo, 165 x 32, its left edge at 202 and its top at 20.
    int logoPixels = 0, outsideLogo = 0;
    // Scans a band around the logo's box, which spans x 202 to 366 and y 20 to 51. Every pixel
    // that differs from the panel colour is counted as inside or outside that box.
    for (int y = 14; y < 60; ++y)
        for (int x = 190; x < 380; ++x)
            if (inPanel (x, y) != juce::Colour (0xff393a3c))
            {
                const bool inside = x >= 202 && x < 202 + 165 && y >= 20 && y < 20 + 32;
                (inside ? logoPixels : outsideLogo)++;
            }
    // More than 300 of the box's 165 x 32 = 5280 pixels must be drawn, and none may be drawn
    // outside it.
    EXPECT_GT (logoPixels, 300);
    EXPECT_EQ (outsideLogo, 0);
}

// At the editor's default size the canvas is drawn at half its size; the
// About box's texts must still read there: lines 11 pixels or more apart.
TEST (AboutBox, ItsTextReadsAtTheDefaultSize)
{
    Canvas canvas;
    canvas.about.setVisible (true);
    // Scale 0.5 gives a 700 x 540 picture, the editor's default size.
    const auto half = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 0.5f);
    writePicture (half, "about-box-700x540.png");

    // The runs of rows that hold text (white on the dark panel) in a label.
    const auto textRows = [&] (const juce::Component& label) {
        // The label's bounds in canvas coordinates, halved to match the half-size picture.
        const auto area = canvas.getLocalArea (&label, label.getLocalBounds()) / 2;
        std::vector<juce::Range<int>> runs;
        bool inText = false;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            bool bright = false;
            // One pixel brighter than 0.5 marks the row as text; the scan stops at the first one.
            for (int x = area.getX(); x < area.getRight() && ! bright; ++x)
                bright = half.getPixelAt (x, y).getBrightness() > 0.5f;
            // A bright row after a dark one starts a new run; a bright row after a bright one
            // extends the last run.
            if (bright && ! inText)
                runs.push_back ({ y, y + 1 });
            else if (bright)
                runs.back().setEnd (y + 1);
            inText = bright;
        }
        return runs;
    };

    // The description's lines stand apart (no letter reaches the next
    // line), so their runs give the line spacing: the font's height.
    const auto& panel = canvas.about.aboutPanel;
    const auto lines = textRows (panel.contentBox);
    ASSERT_GE (lines.size(), 8u) << "one run per line";
    int spacing = std::numeric_limits<int>::max();
    // The smallest gap between the starts of neighbouring runs. For example, starts of 100, 112
    // and 124 give 12.
    for (size_t i = 1; i < lines.size(); ++i)
        spacing = std::min (spacing, lines[i].getStart() - lines[i - 1].getStart());
    EXPECT_GE (spacing, 11);
    // Compares against the content box's bottom, halved for the half-size picture.
    EXPECT_LE (lines.back().getEnd(), canvas.getLocalArea (&panel.contentBox, panel.contentBox.getLocalBounds()).getBottom() / 2)
        << "the last line inside its box";
}

TEST (AboutBox, TheCloseButtonSpaceOrEscapeHideItAndTheKeyboardGoesBack)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    TestWindow window (1000, 800);
    EditorLook look;
    // The window's look reaches the About box's panel and its button, which are its descendants.
    window.setLookAndFeel (&look);
    juce::TextButton opener ("About");
    window.addAndMakeVisible (opener);
    opener.setBounds (20, 20, 80, 30);
    QV_NewAboutComponent about;
    window.addChildComponent (about);
    about.setBounds (window.getLocalBounds());

    // The four ways to close the box: a real click on the close button, then Escape, space and
    // Return.
    const std::function<void()> closers[] = {
        [&] { hand.moveToCentre (about.aboutPanel.closeButton); hand.click(); },
        [&] { hand.tap ("Escape"); },
        [&] { hand.tap ("space"); },
        [&] { hand.tap ("Return"); },
    };
    int round = 0;
    for (const auto& close : closers)
    {
        // Tags each failure with the index of the closer that caused it.
        SCOPED_TRACE (round++);
        // Focus starts on the opener, so the last check shows that the keyboard returns to it.
        opener.grabKeyboardFocus();
        about.setVisible (true); // the logo menu's "About"
        // Lets the message loop handle the change of visibility and the move of focus.
        pump (50);
        // The keyboard comes with the box, onto its button.
        EXPECT_TRUE (about.aboutPanel.closeButton.hasKeyboardFocus (false));
        close();
        // Waits rather than checking at once, because hiding can happen after the key or click is
        // handled.
        EXPECT_TRUE (waitUntil ([&] { return ! about.isVisible(); }));
        EXPECT_TRUE (opener.hasKeyboardFocus (false));
    }

    // Tab stays inside the box while it is up.
    about.setVisible (true);
    pump (50);
    hand.tap ("Tab");
    EXPECT_TRUE (about.isParentOf (juce::Component::getCurrentlyFocusedComponent()));
    about.close();

    // The look is cleared before it is destroyed, because it is declared after the window and goes
    // first.
    hand.moveAway();
    window.setLookAndFeel (nullptr);
}
