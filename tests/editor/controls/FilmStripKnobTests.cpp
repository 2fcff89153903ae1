// The large knob, driven by a real pointer and keyboard on the test display.
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/KnobPopupDisplayComponent.h"
#include "editor/controls/KnobPopupEditorComponent.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::FilmStripKnob;

namespace
{
// The knob drives the shared processor's Oct1 parameter, so values set here are seen by every test
// in the process.
QV_NewFloatParameter& oct1() { return processor().parameter (subkarn::oct1Index); }

class FilmStripKnobTest : public ::testing::Test
{
protected:
    // A strip of 128 frames, each 70×70, drawn into a 140×141 knob. The popups open inside the
    // test window, and the gesture log counts each start, change and end the knob reports. The
    // second component takes keyboard focus, so the tests can pull focus away from the value
    // editor.
    void SetUp() override
    {
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        window->setLookAndFeel (&lookAndFeel);

        knob = std::make_unique<FilmStripKnob> (numberedStrip (128, 70, 70), &oct1());
        knob->setName ("oct1Slider");
        configureLikeTheWindow (*knob, oct1());
        knob->setContextMenuEnabled (true);
        window->addAndMakeVisible (*knob);
        knob->setBounds (300, 250, 140, 141);
        knob->createPopups (window.get());
        knob->addListener (&log);
        knob->setValue (0.25, juce::dontSendNotification);

        other.setWantsKeyboardFocus (true);
        window->addAndMakeVisible (other);
        other.setBounds (800, 540, 60, 60);
    }

    // The knob is freed before the look and feel is cleared, so it never draws with a look that
    // has been removed.
    void TearDown() override
    {
        knob.reset();
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
    }

    // Both accessors dereference without a check, so they rely on createPopups having run in
    // SetUp.
    FilmStripKnob::KnobPopupDisplayComponent& bubble() { return *knob->getValueBubble(); }
    FilmStripKnob::KnobPopupEditorComponent& editor() { return *knob->getValueEditor(); }

    // Shift is held only for the double click, because HeldKey releases it at the end of the
    // scope.
    void openEditor()
    {
        hand.moveToCentre (*knob);
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.doubleClick();
    }

    pluginLookAndFeel lookAndFeel;
    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<FilmStripKnob> knob;
    juce::Component other;
    GestureLog log;
};
} // namespace

// The expected frames fit truncating value × 127: 0.5 gives 63.5, so frame 63; 0.999 gives 126.87,
// so frame 126; 1.0 gives 127. The 20×20 frames are stretched over a 40×40 knob.
TEST (FilmStripKnobPicture, DrawsTheFrameItsValueSelects)
{
    FilmStripKnob knob (numberedStrip (128, 20, 20), &oct1());
    configureLikeTheWindow (knob, oct1());
    knob.setBounds (0, 0, 40, 40);

    struct Case
    {
        double value;
        int frame;
    };
    for (const auto c : { Case { 0.0, 0 }, Case { 0.5, 63 }, Case { 0.999, 126 }, Case { 1.0, 127 } })
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto shot = knob.createComponentSnapshot (knob.getLocalBounds());
        // Stretched over the whole knob: corners and centre show the same frame.
        EXPECT_EQ (frameShownAt (shot, { 1, 1 }), c.frame) << "value " << c.value;
        EXPECT_EQ (frameShownAt (shot, { 20, 20 }), c.frame) << "value " << c.value;
        EXPECT_EQ (frameShownAt (shot, { 38, 38 }), c.frame) << "value " << c.value;
    }

    // A strip that failed to load draws nothing at all.
    FilmStripKnob empty (juce::Image(), &oct1());
    empty.setBounds (0, 0, 40, 40);
    EXPECT_EQ (empty.createComponentSnapshot (empty.getLocalBounds()).getPixelAt (20, 20).getAlpha(), 0);
}

// A single vertical drag of 50 pixels upward, starting from 0.25.
TEST_F (FilmStripKnobTest, DragTurnsItInOneGestureAndWheelTurnsIt)
{
    hand.moveToCentre (*knob);
    hand.press();
    hand.moveBy ({ 0, -50 });
    hand.release();

    // 250 pixels of vertical travel cover the whole range.
    EXPECT_NEAR (knob->getValue(), 0.45, 1e-6);
    // The whole press-move-release counts as one gesture, however many value changes it reports.
    EXPECT_EQ (log.starts, 1);
    EXPECT_EQ (log.ends, 1);
    EXPECT_GE (log.changes, 1);

    // Positive wheel steps raise the value and negative ones lower it. The second move, four steps
    // down, is larger than the first, so the value ends below its starting point.
    const auto before = knob->getValue();
    hand.wheel (2);
    EXPECT_GT (knob->getValue(), before);
    hand.wheel (-4);
    EXPECT_LT (knob->getValue(), before);
}

// The value is moved away from the default with no notification, and the log is cleared, so the
// Alt click is seen as a single gesture of its own.
TEST_F (FilmStripKnobTest, DoubleClickAndAltClickReturnToTheDefault)
{
    hand.moveToCentre (*knob);
    hand.doubleClick();
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);

    knob->setValue (0.9, juce::dontSendNotification);
    log.clear();
    {
        const Hand::HeldKey alt (hand, "Alt_L");
        hand.click();
    }
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);
    EXPECT_EQ (log.starts, 1);
    EXPECT_EQ (log.ends, 1);
}

TEST_F (FilmStripKnobTest, BubbleShowsTheValueWhileHoveredAndFollowsIt)
{
    EXPECT_FALSE (bubble().isVisible());

    hand.moveToCentre (*knob);
    ASSERT_TRUE (bubble().isVisible());
    // The text shows the 0.25 value as a percentage with one decimal place.
    EXPECT_EQ (bubble().getText(), "25.0 %");
    EXPECT_EQ (bubble().getParentComponent(), window.get());

    // Above the knob and centred on it: the text box ends 10 pixels above.
    const auto box = bubble().getBounds().reduced (15);
    EXPECT_NEAR (box.getCentreX(), knob->getBounds().getCentreX(), 1);
    EXPECT_EQ (box.getBottom(), knob->getY() - 10);

    // It stays while the mouse rests, and follows changes within a tick.
    pump (600);
    EXPECT_TRUE (bubble().isVisible());
    knob->setValue (0.75, juce::dontSendNotification);
    EXPECT_TRUE (waitUntil ([this] { return bubble().getText() == "75.0 %"; }));

    hand.moveAway();
    EXPECT_FALSE (bubble().isVisible());
}

// Expected bounds: width is the text width plus 18, height is 1.6 × the font height, and the top
// edge is 1.2 heights above the knob. The box is centred on the knob's centre, which is x 370 here
// (300 + 140/2).
TEST_F (FilmStripKnobTest, ShiftDoubleClickOpensTheValueEditorAboveTheKnob)
{
    openEditor();

    ASSERT_TRUE (editor().isVisible());
    EXPECT_FALSE (bubble().isVisible());
    EXPECT_TRUE (editor().hasKeyboardFocus (false));
    EXPECT_EQ (editor().getText(), "25.0 %");
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25) << "Shift + double-click must not reset the knob";

    const auto font = editor().getFont();
    const auto textWidth = font.getStringWidth ("25.0 %");
    const auto h = static_cast<int> (font.getHeight() * 1.6f);
    EXPECT_EQ (editor().getBounds(),
               juce::Rectangle<int> (knob->getX() + knob->getWidth() / 2 - (textWidth + 18) / 2,
                                     static_cast<int> (static_cast<float> (knob->getY()) - 1.2f * static_cast<float> (h)),
                                     textWidth + 18, h));
}

// Letters and '-' are dropped, so "7a5-x" leaves "75". Appending "3.14159265358" stops at ten
// characters: "75" plus "3.141592".
TEST_F (FilmStripKnobTest, EditorTakesOnlyTenDigitsOrPoints)
{
    openEditor();
    ASSERT_TRUE (editor().isVisible());

    // The shown value is selected, so typing replaces it.
    hand.type ("7a5-x");
    EXPECT_EQ (editor().getText(), "75");
    hand.type ("3.14159265358");
    EXPECT_EQ (editor().getText(), "753.141592");
}

// The typed text is read as a percentage and clamped: 75 gives 0.75, 120 stops at 1.0, and an
// empty entry or a lone point both give 0. BackSpace clears the selected text before typing.
TEST_F (FilmStripKnobTest, ReturnSetsTheTypedValueInOneGesture)
{
    struct Case
    {
        const char* typed;
        double value;
    };
    for (const auto c : { Case { "75", 0.75 }, Case { "120", 1.0 }, Case { "", 0.0 }, Case { ".", 0.0 } })
    {
        knob->setValue (0.25, juce::dontSendNotification);
        log.clear();
        openEditor();
        ASSERT_TRUE (editor().isVisible()) << c.typed;
        // Opening was a double-click: the knob's own two press gestures.
        log.clear();
        hand.tap ("BackSpace");
        hand.type (c.typed);
        hand.tap ("Return");

        EXPECT_DOUBLE_EQ (knob->getValue(), c.value) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (log.starts, 1) << c.typed;
        EXPECT_EQ (log.ends, 1) << c.typed;
        EXPECT_EQ (log.changes, 1) << c.typed;
        EXPECT_FALSE (editor().isVisible()) << c.typed;
        hand.moveAway();
    }

    // The same value again is no change and no gesture.
    knob->setValue (0.25, juce::dontSendNotification);
    openEditor();
    log.clear();
    hand.tap ("Return");
    EXPECT_EQ (log.starts + log.changes + log.ends, 0);
    EXPECT_FALSE (editor().isVisible());
}

// Both ways out close the editor, and neither Escape nor a click that takes focus away commits the
// typed 99.
TEST_F (FilmStripKnobTest, EscapeOrLosingFocusLeavesTheValue)
{
    openEditor();
    hand.type ("99");
    hand.tap ("Escape");
    EXPECT_FALSE (editor().isVisible());
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);

    openEditor();
    hand.type ("99");
    hand.moveToCentre (other);
    hand.click();
    EXPECT_FALSE (editor().isVisible());
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);
    EXPECT_EQ (log.changes, 0);
}

// In drag mode a press and move shifts the knob's position by the same offset, and its value stays
// as it was.
TEST_F (FilmStripKnobTest, DragModeMovesTheKnobInsideItsParentInsteadOfTurningIt)
{
    knob->setDragMode (true);
    const auto start = knob->getPosition();

    hand.moveToCentre (*knob);
    hand.press();
    hand.moveBy ({ 60, 40 });
    hand.release();
    EXPECT_EQ (knob->getPosition(), start + juce::Point<int> (60, 40));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);

    // Far past the window's corner: it stops at the edge.
    hand.press();
    // The knob is at (360, 290) after the first move, so moving 600 back on each axis would go
    // well past the window's top-left corner.
    hand.moveBy ({ -600, -600 });
    hand.release();
    EXPECT_EQ (knob->getPosition(), juce::Point<int> (0, 0));

    // The press gave it the focus: plain arrows nudge it, modified ones do not.
    const auto here = knob->getPosition();
    hand.tap ("Right");
    hand.tap ("Down");
    hand.tap ("Down");
    EXPECT_EQ (knob->getPosition(), here + juce::Point<int> (1, 2));
    {
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.tap ("Right");
    }
    EXPECT_EQ (knob->getPosition(), here + juce::Point<int> (1, 2));

    // A double-click still returns it to its default.
    hand.moveToCentre (*knob);
    hand.doubleClick();
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);
}
