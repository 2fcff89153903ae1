// The About box: its panel's layout and texts, the picture it paints, and
// the close button under a real click.
#include "services/about/QV_NewAboutComponent.h"
#include "tests/services/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::QV_AboutGUI;
using quorvia::QV_NewAboutComponent;

namespace
{
// The editor's canvas at its native size, with the About box over it.
struct Canvas : juce::Component
{
    Canvas()
    {
        setLookAndFeel (&look);
        addChildComponent (about);
        setSize (1400, 1080);
        about.setBounds (getLocalBounds());
    }
    ~Canvas() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808890)); }

    EditorLook look;
    QV_NewAboutComponent about;
};
} // namespace

TEST (AboutBox, LaysOutItsPanelWithTheNamedTexts)
{
    Canvas canvas;
    EXPECT_FALSE (canvas.about.isVisible()) << "built hidden";
    const auto& panel = canvas.about.aboutPanel;
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (415, 200, 570, 680)) << "centred";

    struct Row
    {
        const juce::Component& component;
        const char* name;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        { panel.title, "about_title", { 0, 100, 570, 30 } },
        { panel.versionLabel, "about_versionLabel", { 0, 136, 570, 80 } },
        { panel.contentBox, "about_contentBox", { 10, 200, 560, 320 } },
        { panel.footerLabel, "about_footerLabel", { 0, 640, 570, 30 } },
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
    EXPECT_EQ (panel.contentBox.getText().removeCharacters ("\r").upToFirstOccurrenceOf ("\n\n\n", false, false),
               panel.contentBox.getText().removeCharacters ("\r"))
        << "blank lines, never two in a row";
    const auto year = juce::String (juce::Time::getCurrentTime().getYear());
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
    const auto picture = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);
    writePicture (picture, "about-box.png");

    const auto at = [&] (int x, int y) { return picture.getPixelAt (x, y); };
    const auto panelOrigin = canvas.about.aboutPanel.getPosition();
    const auto inPanel = [&] (int x, int y) { return at (panelOrigin.x + x, panelOrigin.y + y); };

    // 0x33000000 over the canvas colour.
    const auto dimmed = juce::Colour (0xff808890).overlaidWith (juce::Colour (0x33000000));
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
               && std::abs (a.getBlue() - b.getBlue()) <= 1;
    };
    EXPECT_TRUE (near (at (20, 20), dimmed)) << at (20, 20).toString();
    EXPECT_TRUE (near (inPanel (1, 1), dimmed)) << "the rounded corner leaves the canvas";

    EXPECT_EQ (inPanel (285, 90).getARGB(), 0xff393a3cu) << "the panel";
    EXPECT_EQ (inPanel (285, 1).getARGB(), 0xffffffffu) << "the white outline";
    EXPECT_EQ (inPanel (1, 340).getARGB(), 0xffffffffu);

    // The logo, 165 x 32, its left edge at 202 and its top at 20.
    int logoPixels = 0, outsideLogo = 0;
    for (int y = 14; y < 60; ++y)
        for (int x = 190; x < 380; ++x)
            if (inPanel (x, y) != juce::Colour (0xff393a3c))
            {
                const bool inside = x >= 202 && x < 202 + 165 && y >= 20 && y < 20 + 32;
                (inside ? logoPixels : outsideLogo)++;
            }
    EXPECT_GT (logoPixels, 300);
    EXPECT_EQ (outsideLogo, 0);
}

TEST (AboutBox, TheCloseButtonHidesTheBoxUntilItIsShownAgain)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    TestWindow window (1000, 800);
    EditorLook look;
    window.setLookAndFeel (&look);
    QV_NewAboutComponent about;
    window.addChildComponent (about);
    about.setBounds (window.getLocalBounds());

    for (int round = 0; round < 2; ++round)
    {
        about.setVisible (true); // the logo menu's "About"
        pump (50);
        hand.moveToCentre (about.aboutPanel.closeButton);
        hand.click();
        EXPECT_TRUE (waitUntil ([&] { return ! about.isVisible(); })) << round;
    }
    hand.moveAway();
    window.setLookAndFeel (nullptr);
}
