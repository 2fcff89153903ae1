// The parameter menu of the knobs: what it lists, what its answers write,
// and that a closed control makes an open menu harmless.
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/KnobPopupDisplayComponent.h"
#include "editor/controls/QV_ColorKnob.h"
#include "editor/controls/QV_ControlContextualMenu.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::FilmStripKnob;
using quorvia::QV_ColorKnob;
using quorvia::QV_ControlContextualMenu;

namespace
{
// Each test reads and writes the lock flags on these parameter objects, which belong to the one
// processor that every test in the run shares.
QV_NewFloatParameter& param (int index) { return processor().parameter (index); }

// Resets both flags on every parameter. The fixture calls it before and after each test, and the
// item test does too, because a flag left set by one test would tick the lock item or change the
// outcome of the next.
void clearFlags()
{
    for (int i = 0; i < subkarn::numParameters; ++i)
    {
        param (i).locked = false;
        param (i).unlockAllRequested = false;
    }
}

// The open popup: JUCE names its window "menu", and ours opens inside the
// control's parent.
juce::Component* openMenuIn (juce::Component& parent)
{
    // Looks only at direct children, so the menu is found only when it opens inside this parent. A
    // menu window that is present but hidden does not count as open.
    for (auto* child : parent.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}

// A plain copy of the fields the tests check, so a built menu can be checked item by item by its
// index.
struct Item
{
    int id;
    juce::String text;
    bool header, separator, enabled, ticked;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator also yields section headers and separators as items, which is why the parameter
    // menu counts four entries and not two.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text, i.isSectionHeader, i.isSeparator, i.isEnabled, i.isTicked });
    }
    return items;
}

class ContextMenuTest : public ::testing::Test
{
protected:
    // The window's look and feel is one the tests can compare against, to check which look the
    // popup inherits. Each knob starts at 0.25, away from its 0.5 default, so a reset caused by
    // the right-click would show up as a changed value.
    void SetUp() override
    {
        clearFlags();
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        window->setLookAndFeel (&lookAndFeel);

        // createPopups gets the test window, so the value bubble and the menu open inside it,
        // which is where openMenuIn looks for them.
        filmKnob = std::make_unique<FilmStripKnob> (numberedStrip (128, 20, 20), &param (subkarn::oct1Index));
        configureLikeTheWindow (*filmKnob, param (subkarn::oct1Index));
        filmKnob->setContextMenuEnabled (true);
        window->addAndMakeVisible (*filmKnob);
        filmKnob->setBounds (100, 100, 140, 141);
        filmKnob->createPopups (window.get());
        filmKnob->setValue (0.25, juce::dontSendNotification);

        // The same body and fill colours as the gallery's bottom row. This knob has no
        // setContextMenuEnabled call, yet its right-click opens the menu while its Ctrl-click does
        // not.
        colourKnob = std::make_unique<QV_ColorKnob> (themeText.darker (0.4f).withAlpha (0.8f), themeText,
                                                     &param (subkarn::inputGainIndex));
        configureLikeTheWindow (*colourKnob, param (subkarn::inputGainIndex));
        window->addAndMakeVisible (*colourKnob);
        colourKnob->setBounds (500, 100, 34, 34);
        colourKnob->setValue (0.25, juce::dontSendNotification);
    }

    // Open menus are dismissed and the queue is pumped while the knobs still exist, so a menu's
    // close callback never reaches a deleted control. Only then are the knobs freed and the
    // window's look and feel cleared.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        filmKnob.reset();
        colourKnob.reset();
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
        clearFlags();
    }

    // Polls for up to 3000 ms. On timeout it returns nullptr rather than failing, so each caller
    // decides with its own assertion.
    juce::Component* waitForMenu()
    {
        juce::Component* menu = nullptr;
        waitUntil ([&] { return (menu = openMenuIn (*window)) != nullptr; }, 3000);
        return menu;
    }

    // Button 3 is the button these tests use as the right click.
    void rightClick (juce::Component& c)
    {
        hand.moveToCentre (c);
        hand.click (3);
    }

    // Chooses the n-th selectable item with the keyboard, as a user can.
    void choose (int n)
    {
        // Starting from no highlighted item, n Down presses land on the n-th selectable item,
        // because headers and separators are skipped: 1 is "Lock parameter" and 2 is "Unlock All".
        // The wait and the pump let the menu's result callback run before the caller checks any
        // flag.
        for (int i = 0; i < n; ++i)
            hand.tap ("Down");
        hand.tap ("Return");
        waitUntil ([this] { return openMenuIn (*window) == nullptr; });
        pump (50);
    }

    // Declared before the window, so the window is destroyed first and never outlives the look and
    // feel it points to.
    pluginLookAndFeel lookAndFeel;
    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<FilmStripKnob> filmKnob;
    std::unique_ptr<QV_ColorKnob> colourKnob;
};
} // namespace

// Builds the menu with no window at all. It expects a header naming the parameter, a separator,
// then the lock and unlock-all items, with only the lock item ticked, and only while the parameter
// is locked.
TEST (ContextMenuItems, NameTheParameterAndTickTheLock)
{
    clearFlags();
    struct Case
    {
        int index;
        const char* header;
    };
    for (const auto c : { Case { subkarn::oct1Index, "Parameter: Oct1" },
                          Case { subkarn::inputGainIndex, "Parameter: Input Gain" } })
    {
        // The same menu object is built twice, showing that buildMenu reads the parameter's lock
        // flag afresh on each call.
        QV_ControlContextualMenu menu (param (c.index));
        auto items = itemsOf (menu.buildMenu());
        ASSERT_EQ (items.size(), 4u);
        EXPECT_TRUE (items[0].header);
        EXPECT_EQ (items[0].text, c.header);
        EXPECT_TRUE (items[1].separator);
        EXPECT_EQ (items[2].id, QV_ControlContextualMenu::lockItem);
        EXPECT_EQ (items[2].text, "Lock parameter");
        EXPECT_TRUE (items[2].enabled);
        EXPECT_FALSE (items[2].ticked);
        EXPECT_EQ (items[3].id, QV_ControlContextualMenu::unlockAllItem);
        EXPECT_EQ (items[3].text, "Unlock All");
        EXPECT_TRUE (items[3].enabled);
        EXPECT_FALSE (items[3].ticked);

        param (c.index).locked = true;
        items = itemsOf (menu.buildMenu());
        EXPECT_TRUE (items[2].ticked);
        EXPECT_FALSE (items[3].ticked);
    }
    clearFlags();
}

TEST_F (ContextMenuTest, RightClickOpensItInsideTheWindowAndLeavesTheKnobAlone)
{
    // The pointer resting on the knob shows the bubble first, so the test can check that opening
    // the menu hides it.
    hand.moveToCentre (*filmKnob);
    ASSERT_TRUE (filmKnob->getValueBubble()->isVisible());
    hand.click (3);

    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &lookAndFeel);
    EXPECT_FALSE (menu->isOpaque()) << "the panel's rounded corners show the window behind";
    EXPECT_FALSE (filmKnob->getValueBubble()->isVisible());
    EXPECT_DOUBLE_EQ (filmKnob->getValue(), 0.25);

    // Lock, then the same item again unlocks.
    choose (1);
    EXPECT_TRUE (param (subkarn::oct1Index).locked);
    EXPECT_FALSE (param (subkarn::oct1Index).unlockAllRequested);

    // A second menu on the now locked knob: the same first item now clears the flag.
    rightClick (*filmKnob);
    ASSERT_NE (waitForMenu(), nullptr);
    choose (1);
    EXPECT_FALSE (param (subkarn::oct1Index).locked);

    // The colour knob's menu draws with the knob's own look.
    rightClick (*colourKnob);
    menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &colourKnob->getOwnLookAndFeel());
    choose (1);
    EXPECT_TRUE (param (subkarn::inputGainIndex).locked);
    EXPECT_DOUBLE_EQ (colourKnob->getValue(), 0.25);
}

// Both other parameters start locked, so the test can show that the choice leaves them locked.
TEST_F (ContextMenuTest, UnlockAllOnlyRaisesTheRequest)
{
    param (subkarn::oct1Index).locked = true;
    param (subkarn::mixIndex).locked = true;

    // The request lands on the parameter of the knob that was clicked, here the input gain, not on
    // the locked ones.
    rightClick (*colourKnob);
    ASSERT_NE (waitForMenu(), nullptr);
    choose (2);

    // The window carries the request out; the menu only records it.
    EXPECT_TRUE (param (subkarn::inputGainIndex).unlockAllRequested);
    EXPECT_TRUE (param (subkarn::oct1Index).locked);
    EXPECT_TRUE (param (subkarn::mixIndex).locked);
}

// Two ways out without a choice: Escape after highlighting an item, and a click at (850, 600),
// which lies outside both knobs (the film knob spans 100–240 and the colour knob 500–534
// horizontally).
TEST_F (ContextMenuTest, DismissedMenuChangesNothing)
{
    rightClick (*filmKnob);
    ASSERT_NE (waitForMenu(), nullptr);
    hand.tap ("Down");
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));

    rightClick (*filmKnob);
    ASSERT_NE (waitForMenu(), nullptr);
    hand.moveTo (*window, { 850, 600 });
    hand.click();
    EXPECT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));
    pump (50);

    EXPECT_FALSE (param (subkarn::oct1Index).locked);
    EXPECT_FALSE (param (subkarn::oct1Index).unlockAllRequested);
}

// After the knob is freed, Return must neither crash nor lock the parameter, and the menu must be
// gone.
TEST_F (ContextMenuTest, ControlDeletedWhileItsMenuIsOpenMakesTheAnswerGoNowhere)
{
    rightClick (*filmKnob);
    ASSERT_NE (waitForMenu(), nullptr);
    hand.tap ("Down");

    // The editor closing takes the knob, and its menu component, with it.
    filmKnob.reset();
    // The keypress still reaches the open menu, whose answer then has no control to act on.
    hand.tap ("Return");
    waitUntil ([this] { return openMenuIn (*window) == nullptr; });
    pump (100);

    EXPECT_EQ (openMenuIn (*window), nullptr);
    EXPECT_FALSE (param (subkarn::oct1Index).locked);
}

// Each modifier is held only for one click through a scoped HeldKey, so the release happens before
// the menu is checked.
TEST_F (ContextMenuTest, CtrlClickOpensItOnAFilmStripKnobButNotOnAColourKnob)
{
    {
        const Hand::HeldKey ctrl (hand, "Control_L");
        hand.moveToCentre (*filmKnob);
        hand.click();
    }
    ASSERT_NE (waitForMenu(), nullptr);
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));

    {
        const Hand::HeldKey ctrl (hand, "Control_L");
        hand.moveToCentre (*colourKnob);
        hand.click();
    }
    // Nothing is awaited here, so a fixed pump gives a late menu time to appear before its absence
    // is checked.
    pump (300);
    EXPECT_EQ (openMenuIn (*window), nullptr);

    // With the switch off, a right-click is an ordinary press.
    filmKnob->setContextMenuEnabled (false);
    rightClick (*filmKnob);
    pump (300);
    EXPECT_EQ (openMenuIn (*window), nullptr);
}
