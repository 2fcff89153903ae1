// What a player's hands expect of every knob, the large and the small:
// Shift for fine moves, a typed value after Shift + double-click, and keys
// that show the value as hovering does. Real pointer and keyboard.
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/KnobPopupDisplayComponent.h"
#include "editor/controls/KnobPopupEditorComponent.h"
#include "editor/controls/QV_ColorKnob.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace subkarn::test;
using quorvia::FilmStripKnob;
using quorvia::QV_ColorKnob;

namespace
{
QV_NewFloatParameter& oct1() { return processor().parameter (subkarn::oct1Index); }
QV_NewFloatParameter& inputGain() { return processor().parameter (subkarn::inputGainIndex); }

// A large knob and a small one in a window, set up as the editor sets them.
class KnobHandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        window->setLookAndFeel (&lookAndFeel);

        large = std::make_unique<FilmStripKnob> (numberedStrip (128, 70, 70), &oct1());
        large->setName ("oct1Slider");
        configureLikeTheWindow (*large, oct1());
        window->addAndMakeVisible (*large);
        large->setBounds (200, 250, 140, 141);
        large->createPopups (window.get());
        large->addListener (&log);

        small = std::make_unique<QV_ColorKnob> (themeText.darker (0.4f), themeText, &inputGain());
        small->setName ("inKnob");
        configureLikeTheWindow (*small, inputGain());
        window->addAndMakeVisible (*small);
        small->setBounds (600, 400, 34, 34);
        small->createPopups (window.get());
        small->addListener (&log);

        other.setWantsKeyboardFocus (true);
        window->addAndMakeVisible (other);
        other.setBounds (800, 540, 60, 60);
    }

    void TearDown() override
    {
        large.reset();
        small.reset();
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
    }

    std::vector<juce::Slider*> knobs() { return { large.get(), small.get() }; }

    double dragUp (juce::Slider& knob, int pixels, bool withShift)
    {
        knob.setValue (0.25, juce::dontSendNotification);
        hand.moveToCentre (knob);
        std::optional<Hand::HeldKey> shift;
        if (withShift)
            shift.emplace (hand, "Shift_L");
        hand.press();
        hand.moveBy ({ 0, -pixels });
        hand.release();
        return knob.getValue() - 0.25;
    }

    double wheelUp (juce::Slider& knob, bool withShift)
    {
        knob.setValue (0.25, juce::dontSendNotification);
        hand.moveToCentre (knob);
        std::optional<Hand::HeldKey> shift;
        if (withShift)
            shift.emplace (hand, "Shift_L");
        hand.wheel (1);
        return knob.getValue() - 0.25;
    }

    void shiftDoubleClick (juce::Component& knob)
    {
        hand.moveToCentre (knob);
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.doubleClick();
    }

    pluginLookAndFeel lookAndFeel;
    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<FilmStripKnob> large;
    std::unique_ptr<QV_ColorKnob> small;
    juce::Component other;
    GestureLog log;
};
} // namespace

TEST_F (KnobHandsTest, ShiftTurnsEveryKnobTenTimesFiner)
{
    for (auto* knob : knobs())
    {
        SCOPED_TRACE (knob->getName().toStdString());

        // 250 pixels of travel cover the range; with Shift, 2500.
        EXPECT_NEAR (dragUp (*knob, 50, false), 0.2, 1e-6);
        EXPECT_NEAR (dragUp (*knob, 50, true), 0.02, 1e-6);

        // Shift pressed in the middle of a drag: no jump, then fine.
        knob->setValue (0.25, juce::dontSendNotification);
        hand.moveToCentre (*knob);
        hand.press();
        hand.moveBy ({ 0, -50 });
        const auto beforeShift = knob->getValue();
        {
            const Hand::HeldKey shift (hand, "Shift_L");
            EXPECT_DOUBLE_EQ (knob->getValue(), beforeShift);
            hand.moveBy ({ 0, -50 });
        }
        hand.release();
        EXPECT_NEAR (knob->getValue(), 0.25 + 0.2 + 0.02, 1e-6);

        // A wheel notch, and a tenth of it with Shift.
        const auto notch = wheelUp (*knob, false);
        EXPECT_GT (notch, 0.01);
        EXPECT_NEAR (wheelUp (*knob, true), notch * 0.1, 1e-6);

        // The arrows too: a hundredth, and a thousandth with Shift.
        knob->setValue (0.25, juce::dontSendNotification);
        knob->grabKeyboardFocus();
        hand.tap ("Up");
        EXPECT_NEAR (knob->getValue(), 0.26, 1e-9);
        {
            const Hand::HeldKey shift (hand, "Shift_L");
            hand.tap ("Up");
        }
        EXPECT_NEAR (knob->getValue(), 0.261, 1e-9);
        hand.moveAway();
    }
}

TEST_F (KnobHandsTest, ShiftDoubleClickTypesAValueOnTheSmallKnobToo)
{
    small->setValue (0.5, juce::dontSendNotification); // 0 dB
    shiftDoubleClick (*small);
    auto* field = small->getValueEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (field->isVisible());
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (field->getText(), "0.0 dB");
    EXPECT_DOUBLE_EQ (small->getValue(), 0.5) << "Shift + double-click must not reset the knob";
    // Above the knob, centred on it, in the window.
    EXPECT_EQ (field->getParentComponent(), window.get());
    EXPECT_NEAR (field->getBounds().getCentreX(), small->getBounds().getCentreX(), 1);
    EXPECT_LT (field->getBottom(), small->getY());

    // A gain below zero takes a minus; the value lands in one gesture, and
    // the keyboard goes back to the knob.
    log.clear();
    hand.type ("-6");
    hand.tap ("Return");
    EXPECT_NEAR (inputGain().toRealValue (static_cast<float> (small->getValue())), -6.0f, 1e-4f);
    EXPECT_EQ (log.starts, 1);
    EXPECT_EQ (log.ends, 1);
    EXPECT_FALSE (field->isVisible());
    EXPECT_TRUE (small->hasKeyboardFocus (false));

    // Escape leaves the value and gives the keyboard back too.
    const auto before = small->getValue();
    shiftDoubleClick (*small);
    ASSERT_TRUE (field->isVisible());
    hand.type ("12");
    hand.tap ("Escape");
    EXPECT_FALSE (field->isVisible());
    EXPECT_DOUBLE_EQ (small->getValue(), before);
    EXPECT_TRUE (small->hasKeyboardFocus (false));

    // The large knob's percentages take no minus.
    shiftDoubleClick (*large);
    ASSERT_TRUE (large->getValueEditor() != nullptr && large->getValueEditor()->isVisible());
    hand.type ("-5");
    EXPECT_EQ (large->getValueEditor()->getText(), "5");
    hand.tap ("Escape");
    EXPECT_TRUE (large->hasKeyboardFocus (false));
}

TEST_F (KnobHandsTest, KeysShowTheValueAsHoveringDoes)
{
    hand.moveAway();
    auto& bubble = *large->getValueBubble();

    // The large knob's bubble comes with the key and goes once the keys
    // rest (or at once when the keyboard moves on).
    large->setValue (0.25, juce::dontSendNotification);
    large->grabKeyboardFocus();
    EXPECT_FALSE (bubble.isVisible());
    auto pressed = juce::Time::getMillisecondCounter();
    hand.tap ("Up");
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), "26.0 %");
    pump (400);
    if (juce::Time::getMillisecondCounter() - pressed < FilmStripKnob::keyDisplayMs - 100)
    {
        EXPECT_TRUE (bubble.isVisible());
    }
    EXPECT_TRUE (waitUntil ([&] { return ! bubble.isVisible(); }, FilmStripKnob::keyDisplayMs + 2000));
    hand.tap ("Prior");
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), "36.0 %");
    other.grabKeyboardFocus();
    EXPECT_FALSE (bubble.isVisible());

    // The small knob's caption reads the value for as long, where a change
    // from elsewhere shows it for one short period.
    small->grabKeyboardFocus();
    pressed = juce::Time::getMillisecondCounter();
    hand.tap ("Next");
    EXPECT_TRUE (small->isValueDisplayOn());
    pump (3 * QV_ColorKnob::valueDisplayMs);
    if (juce::Time::getMillisecondCounter() - pressed < QV_ColorKnob::keyDisplayMs - 100)
    {
        EXPECT_TRUE (small->isValueDisplayOn());
    }
    EXPECT_TRUE (waitUntil ([&] { return ! small->isValueDisplayOn(); }, QV_ColorKnob::keyDisplayMs + 2000));
    hand.tap ("Up");
    EXPECT_TRUE (small->isValueDisplayOn());
    other.grabKeyboardFocus();
    EXPECT_FALSE (small->isValueDisplayOn());
}
