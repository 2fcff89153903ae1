// The top-bar button: its help bubble and its capsule.
#include "lookandfeel/QV_TextButton.h"
#include "lookandfeel/QV_TextButtonHelpPopup.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;

namespace
{
// Puts a visible 54-pixel button with its help popup enabled at (400, 100) in a test window, so
// the bubble's position has fixed numbers to check against.
class TextButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        button = std::make_unique<QV_TextButton> (themeText, themeText);
        button->setName ("saveButton");
        button->setButtonText ("S");
        button->helpText = "Save Preset";
        button->popupParent = window.get();
        button->showsHelpPopup = true;
        window->addAndMakeVisible (*button);
        button->setBounds (400, 100, 54, 54);
    }

    // The button is destroyed here, while the window it sits in and its popup parent still exist.
    void TearDown() override { button.reset(); }

    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<QV_TextButton> button;
};

// Alpha of the capsule at the button's centre and at a corner, as drawn.
std::pair<int, int> capsuleAlpha (QV_TextButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.ownLookAndFeel.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId),
                                                highlighted, down);
    // (27, 27) is the centre of a 54-pixel button and (3, 3) lies near its top-left corner, so the
    // button's size must stay 54 for these points to hold.
    return { image.getPixelAt (27, 27).getAlpha(), image.getPixelAt (3, 3).getAlpha() };
}
} // namespace

TEST_F (TextButtonTest, HelpBubbleAppearsAfterHalfASecondBelowTheButtonAndGoesOnExit)
{
    // Passing over the button shows nothing.
    hand.moveToCentre (*button);
    hand.moveAway();
    pump (700);
    EXPECT_EQ (button->getHelpPopup(), nullptr);

    const auto entered = juce::Time::getMillisecondCounter();
    hand.moveToCentre (*button);
    pump (150);
    // Absence of the bubble is checked only if pumping really took less than helpDelayMs minus 20
    // ms, so a slow run that has already passed the delay does not fail.
    if (juce::Time::getMillisecondCounter() - entered < QV_TextButton::helpDelayMs - 20)
    {
        EXPECT_EQ (button->getHelpPopup(), nullptr);
    }

    ASSERT_TRUE (waitUntil ([this] { return button->getHelpPopup() != nullptr; }));
    auto& bubble = *button->getHelpPopup();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getParentComponent(), window.get());
    EXPECT_EQ (bubble.getText(), "Save Preset");

    // A 38-pixel box centred under the button, 10 pixels below it.
    const auto box = bubble.getBounds().reduced (15);
    EXPECT_EQ (box.getHeight(), 38);
    EXPECT_NEAR (box.getCentreX(), button->getBounds().getCentreX(), 1);
    EXPECT_EQ (box.getY(), button->getBottom() + 10);

    hand.moveAway();
    // No pumping before the check: leaving the button must remove the bubble at once.
    EXPECT_EQ (button->getHelpPopup(), nullptr);
}

TEST_F (TextButtonTest, IdleShowsOnlyTheTextAndTheMouseBringsAFaintCapsule)
{
    // The hover state only comes once the button has been clicked.
    hand.moveToCentre (*button);
    EXPECT_FALSE (button->isOver());
    hand.press();
    EXPECT_TRUE (button->isDown());
    hand.release();
    EXPECT_TRUE (button->isOver());

    struct Case
    {
        bool highlighted, down;
        int centre;
    };
    // Expected capsule alpha at the centre, within 2: 0 when idle, about 26 (10%) when hovered,
    // about 51 (20%) when pressed.
    for (const auto c : { Case { false, false, 0 }, Case { true, false, 26 }, Case { false, true, 51 } })
    {
        const auto [centre, corner] = capsuleAlpha (*button, c.highlighted, c.down);
        EXPECT_NEAR (centre, c.centre, 2) << c.highlighted << c.down;
        EXPECT_EQ (corner, 0) << "a capsule leaves the corners free";
    }
}

TEST (TextButtonText, FollowsTheToggleAndHalvesWhenDisabled)
{
    // Off and on colours differ in every channel, so the brightest pixel shows which one the text
    // was drawn with.
    const juce::Colour off { 0xffff8000 }, on { 0xff0080ff };
    QV_TextButton button (off, on);
    button.setButtonText ("HQ");
    button.ownLookAndFeel.buttonFont = juce::Font (40.0f, juce::Font::bold);
    button.setSize (54, 54);

    const auto brightest = [&button] {
        juce::Image image (juce::Image::ARGB, 54, 54, true);
        juce::Graphics g (image);
        button.ownLookAndFeel.drawButtonText (g, button, false, false);
        juce::Colour best;
        // The most opaque pixel stands for the text colour, since antialiased edges are less
        // opaque; disabled text should peak at half of 255, 128 within 2.
        for (int y = 0; y < 54; ++y)
            for (int x = 0; x < 54; ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    };

    EXPECT_EQ (brightest().getARGB(), off.getARGB());
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (brightest().getARGB(), on.getARGB());
    button.setEnabled (false);
    EXPECT_NEAR (brightest().getAlpha(), 128, 2);
}
