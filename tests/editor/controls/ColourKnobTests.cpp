// The bottom row's small knob: its two discs and when its value is shown.
#include "editor/controls/QV_ColorKnob.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::QV_ColorKnob;

namespace
{
QV_NewFloatParameter& inputGain() { return processor().parameter (subkarn::inputGainIndex); }

const juce::Colour body { 0xff804020 };
const juce::Colour fill { 0xfff0e9de };

class ColourKnobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        knob = std::make_unique<QV_ColorKnob> (body, fill, &inputGain());
        configureLikeTheWindow (*knob, inputGain());
        window->addAndMakeVisible (*knob);
        knob->setBounds (300, 300, 34, 34);
        knob->setValue (0.25, juce::dontSendNotification);
    }

    void TearDown() override { knob.reset(); }

    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<QV_ColorKnob> knob;
};
} // namespace

TEST (ColourKnobPicture, InnerDiscDiameterFollowsTheValue)
{
    QV_ColorKnob knob (body, fill, &inputGain());
    configureLikeTheWindow (knob, inputGain());
    knob.setBounds (0, 0, 100, 100);

    // Distances from the centre (50, 50) along the horizontal axis, and
    // which disc each value leaves there.
    struct Case
    {
        double value;
        int radius;
        juce::Colour expected;
    };
    const Case cases[] {
        { 0.0, 0, body },
        { 0.0, 45, body },
        { 0.5, 20, fill },
        { 0.5, 30, body },
        { 1.0, 45, fill },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto shot = knob.createComponentSnapshot (knob.getLocalBounds());
        EXPECT_EQ (shot.getPixelAt (50 + c.radius, 50).getARGB(), c.expected.getARGB())
            << "value " << c.value << " at radius " << c.radius;
    }

    // Outside the body disc nothing is drawn, whatever the value.
    EXPECT_EQ (knob.createComponentSnapshot (knob.getLocalBounds()).getPixelAt (3, 3).getAlpha(), 0);
}

TEST_F (ColourKnobTest, HoveringShowsTheValueOnlyAfterAPeriod)
{
    // Not before the period is over (timers fire late, never early, so the
    // check holds on a loaded machine as long as the period has not passed).
    const auto entered = juce::Time::getMillisecondCounter();
    hand.moveToCentre (*knob);
    EXPECT_TRUE (knob->isHovering());
    pump (100);
    if (juce::Time::getMillisecondCounter() - entered < QV_ColorKnob::valueDisplayMs - 20)
    {
        EXPECT_FALSE (knob->isValueDisplayOn());
    }
    hand.moveAway();
    pump (400);
    EXPECT_FALSE (knob->isValueDisplayOn());

    // Resting on it shows it until the mouse leaves.
    hand.moveToCentre (*knob);
    EXPECT_TRUE (waitUntil ([this] { return knob->isValueDisplayOn(); }));
    pump (700);
    EXPECT_TRUE (knob->isValueDisplayOn());
    hand.moveAway();
    EXPECT_FALSE (knob->isValueDisplayOn());
    EXPECT_FALSE (knob->isHovering());
}

TEST_F (ColourKnobTest, ChangeShowsForOnePeriodUnlessAButtonIsHeldOnTheKnob)
{
    // A change without a held button (the wheel, a reset, as the window
    // reports it) shows the value for one period.
    knob->showValueDisplay();
    EXPECT_TRUE (knob->isValueDisplayOn());
    EXPECT_TRUE (waitUntil ([this] { return ! knob->isValueDisplayOn(); }));
    EXPECT_FALSE (knob->isTimerRunning());

    // With the button held on the knob it stays while the button is down.
    hand.moveToCentre (*knob);
    hand.press();
    knob->showValueDisplay();
    pump (800);
    EXPECT_TRUE (knob->isValueDisplayOn());
    hand.release();
    hand.moveAway();
    EXPECT_FALSE (knob->isValueDisplayOn());
}

TEST_F (ColourKnobTest, DoubleClickResetsButShiftDoubleClickDoesNot)
{
    hand.moveToCentre (*knob);
    {
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.doubleClick();
    }
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);

    hand.doubleClick();
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);
}

TEST_F (ColourKnobTest, AChangeWhileThePointerRestsOnItKeepsTheValueUntilItLeaves)
{
    // A wheel step (the window reports each change) with the pointer still
    // on the knob: the caption keeps the value, not the name.
    hand.moveToCentre (*knob);
    hand.wheel (1);
    knob->showValueDisplay();
    pump (800);
    EXPECT_TRUE (knob->isValueDisplayOn());
    hand.moveAway();
    EXPECT_FALSE (knob->isValueDisplayOn());
}
