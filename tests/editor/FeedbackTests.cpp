// What the window shows of its state and how each edit reaches the host:
// HQ's two states, the modified mark and host gestures for every input
// path, the focus ring and the keys, the padlocks, the footswitch's right
// button, the Size ticks, the news badge, and pages the desktop cannot open.

#include "editor/WebAddresses.h"
#include "editor/controls/QV_ColorKnob.h"
#include "services/network/WebAddress.h"
#include "services/presets/QV_PresetMenu.h"
#include "tests/editor/EditorFixture.h"
#include "tests/services/ViewTestSupport.h"

#include <cstdlib>
#include <functional>
#include <optional>

using namespace subkarn;
using namespace subkarn::test;

namespace
{
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    const juce::File file (juce::String (SUBKARN_TEST_OUTPUT_DIR) + "/" + name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

class FeedbackTest : public EditorTest
{
protected:
    juce::Image shot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    juce::Rectangle<int> areaOf (juce::Component& c)
    {
        return editor->getLocalArea (&c, c.getLocalBounds());
    }

    void clearMark()
    {
        processor->setLoadedPreset ({});
        editor->refreshFromProcessor();
    }

    bool marked() { return processor->loadedPreset().modified && get<juce::ComboBox> ("presetMenu").getText().endsWith ("*"); }
};
} // namespace

// Oversampling adds latency: whether it runs must show with the pointer
// away, at every size, in the theme's highlight colour.
TEST_F (FeedbackTest, HqShowsItsStateAtEverySize)
{
    auto& ed = openEditor();
    auto& hq = get<juce::Button> ("hqButton");
    for (const int width : { 466, 700, 1050 })
    {
        ed.setSize (width, width * 540 / 700);
        processor->hqParameter->setValue (0.0f);
        editor->refreshFromProcessor();
        const auto off = shot();
        processor->hqParameter->setValue (1.0f);
        editor->refreshFromProcessor();
        const auto on = shot();
        const auto area = areaOf (hq);

        EXPECT_EQ (highlightPixels (off, area), 0) << width;
        // The word's strokes, not a stray pixel: at 466 wide "HQ" is about
        // eight pixels high.
        EXPECT_GE (highlightPixels (on, area), width / 40) << width;
        EXPECT_GE (differingPixels (off, on, area), width / 40) << width;
        if (width == 466)
            writePng (on, "editor-hq-on-466x360.png");
    }
    processor->hqParameter->setValue (0.0f);
}

// Each way a user changes a sound parameter in the editor: what the host
// hears ('b' begin, 'v' values, 'e' end) and whether the preset bar says
// the sound differs from the preset. A click that changes nothing sends
// nothing and leaves the mark.
TEST_F (FeedbackTest, EveryEditIsOneGestureAndMarksThePresetAndNoChangeDoesNeither)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    openEditor();
    pump (100);

    const auto focus = [&] (const char* name) {
        get (name).grabKeyboardFocus();
        pump (20);
    };
    struct Case
    {
        const char* what;
        QV_NewFloatParameter* parameter;
        float before;
        std::function<void()> act;
        float after; // before: nothing may change
    };
    auto* oct1 = processor->oct1Parameter;
    auto* oct2 = processor->oct2Parameter;
    auto* dry = processor->dryParameter;
    auto* in = processor->inputGainParameter;
    auto* mix = processor->mixParameter;
    const Case cases[] = {
        { "plain click", oct1, 0.3f, [&] { hand.moveToCentre (get ("oct1Slider")); hand.click(); }, 0.3f },
        { "drag", oct1, 0.3f, [&] { hand.moveToCentre (get ("oct1Slider")); hand.press(); hand.moveBy ({ 0, -40 }); hand.release(); }, -1.0f },
        { "wheel", dry, 0.3f, [&] { hand.moveToCentre (get ("octDrySlider")); hand.wheel (1); }, -1.0f },
        { "double-click reset", oct1, 0.3f, [&] { hand.moveToCentre (get ("oct1Slider")); hand.doubleClick(); }, 0.5f },
        { "double-click at the default", oct1, 0.5f, [&] { hand.moveToCentre (get ("oct1Slider")); hand.doubleClick(); }, 0.5f },
        { "Alt-click reset", in, 0.2f, [&] { hand.moveToCentre (get ("inKnob")); const Hand::HeldKey alt (hand, "Alt_L"); hand.click(); }, 0.5f },
        { "wheel on a small knob", mix, 0.5f, [&] { hand.moveToCentre (get ("mixKnob")); hand.wheel (-1); }, -1.0f },
        { "typed value", oct2, 0.3f, [&] {
              hand.moveToCentre (get ("oct2Slider"));
              { const Hand::HeldKey shift (hand, "Shift_L"); hand.doubleClick(); }
              hand.type ("75");
              hand.tap ("Return"); }, 0.75f },
        { "arrow key", oct2, 0.3f, [&] { focus ("oct2Slider"); hand.tap ("Up"); }, 0.31f },
        { "Page Up", oct2, 0.3f, [&] { focus ("oct2Slider"); hand.tap ("Prior"); }, 0.4f },
        { "Page Down", in, 0.3f, [&] { focus ("inKnob"); hand.tap ("Next"); }, 0.2f },
        { "End", dry, 0.3f, [&] { focus ("octDrySlider"); hand.tap ("End"); }, 1.0f },
        { "Home", mix, 0.3f, [&] { focus ("mixKnob"); hand.tap ("Home"); }, 0.0f },
        { "Home at the start", mix, 0.0f, [&] { focus ("mixKnob"); hand.tap ("Home"); }, 0.0f },
        { "circuit menu", processor->circuitParameter, 0.0f, [&] { focus ("circuitMenu"); hand.tap ("Down"); pump (100); }, -1.0f },
        { "footswitch", processor->powerParameter, 1.0f, [&] { hand.moveToCentre (get ("footswitch")); hand.click(); }, 0.0f },
        { "footswitch right button", processor->powerParameter, 1.0f, [&] { hand.moveToCentre (get ("footswitch")); hand.click (3); pump (100); juce::PopupMenu::dismissAllActiveMenus(); }, 1.0f },
        { "HQ", processor->hqParameter, 0.0f, [&] { hand.moveToCentre (get ("hqButton")); hand.click(); }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.parameter->setValue (c.before);
        editor->refreshFromProcessor();
        clearMark();
        pump (50);

        Recorder recorder (*c.parameter);
        c.act();
        hand.moveAway();
        pump (50);
        // A loaded machine (the sanitizer build) handles the key or click
        // later than the hand waits: wait for the gesture's end and the
        // bar's next refresh before looking.
        const bool shouldMark = c.parameter != processor->hqParameter;
        if (c.after != c.before)
            waitUntil ([&] { return ! recorder.shape().empty() && recorder.shape().back() == 'e' && marked() == shouldMark; });

        const auto value = c.parameter->getValue();
        if (c.after == c.before)
        {
            EXPECT_FLOAT_EQ (value, c.before);
            EXPECT_EQ (recorder.shape(), "");
            EXPECT_FALSE (marked());
            continue;
        }
        if (c.after >= 0.0f)
        {
            EXPECT_NEAR (value, c.after, 1.0e-4f);
        }
        else
        {
            EXPECT_NE (value, c.before);
        }
        EXPECT_EQ (recorder.shape(), "bve");
        if (recorder.events.size() >= 2)
        {
            EXPECT_EQ (recorder.events[recorder.events.size() - 2].second, value); // the last value is the one kept
        }
        // HQ is part of no preset, so switching it edits none.
        EXPECT_EQ (marked(), shouldMark);
    }
    processor->hqParameter->setValue (0.0f);
    processor->powerParameter->setValue (1.0f);
}

// Tab moves a ring in the highlight colour from control to control; the
// control that lost the keyboard loses its ring.
TEST_F (FeedbackTest, TheFocusedControlWearsARing)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    auto& ed = openEditor();
    pump (100);
    auto& oct1 = get ("oct1Slider");
    auto& in = get ("inKnob");
    auto& footswitch = get ("footswitch");
    const auto withoutFocus = shot();
    EXPECT_LT (highlightPixels (withoutFocus, areaOf (oct1)), 5);

    for (auto* control : { &oct1, &in, &footswitch, &get ("circuitMenu") })
    {
        control->grabKeyboardFocus();
        pump (50);
        const auto focused = shot();
        EXPECT_GE (highlightPixels (focused, areaOf (*control).expanded (5)), 30) << control->getName();
        if (control == &in)
            writePng (focused, "editor-focus-700x540.png");
    }
    EXPECT_LT (highlightPixels (shot(), areaOf (oct1)), 5);

    // The keyboard's own way: Tab moves it on, and the ring goes along.
    oct1.grabKeyboardFocus();
    pump (50);
    hand.tap ("Tab");
    pump (50);
    auto* next = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (next, nullptr);
    EXPECT_NE (next, &oct1);
    if (next->getParentComponent() == &ed.getWindow())
    {
        EXPECT_GE (highlightPixels (shot(), areaOf (*next).expanded (5)), 30) << next->getName();
    }
    EXPECT_LT (highlightPixels (shot(), areaOf (oct1)), 5);
}

// A click gives a control the keyboard without a ring (the player knows
// where they clicked), also when a dialog it opened gives the keyboard
// back; the ring comes back with the keyboard's own moves, on the next
// control and on the clicked one when Tab returns to it.
TEST_F (FeedbackTest, AClickedControlHasTheKeyboardWithoutARingUntilTheKeyboardMoves)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    auto& ed = openEditor();
    pump (100);

    auto& save = get ("saveButton");
    hand.moveToCentre (save);
    hand.click();
    hand.moveAway();
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox> ("Save Preset") != nullptr; }));
    pump (100);
    hand.tap ("Escape");
    ASSERT_TRUE (waitUntil ([] { return desktopWindow<juce::FileChooserDialogBox>() == nullptr; }));
    ASSERT_TRUE (waitUntil ([&] { return juce::Component::getCurrentlyFocusedComponent() == &save; }));
    pump (50);
    EXPECT_LT (highlightPixels (shot(), areaOf (save).expanded (4)), 5);

    auto& oct1 = get ("oct1Slider");
    hand.moveToCentre (oct1);
    hand.click();
    hand.moveAway();
    pump (50);
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &oct1);
    EXPECT_LT (highlightPixels (shot(), areaOf (oct1)), 5);

    hand.tap ("Tab");
    pump (50);
    auto* next = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (next, nullptr);
    ASSERT_NE (next, &oct1);
    if (next->getParentComponent() == &ed.getWindow())
    {
        EXPECT_GE (highlightPixels (shot(), areaOf (*next).expanded (5)), 30) << next->getName();
    }

    {
        const Hand::HeldKey shift (hand, "Shift_L");
        hand.tap ("Tab");
    }
    pump (50);
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &oct1);
    EXPECT_GE (highlightPixels (shot(), areaOf (oct1).expanded (5)), 30);
}

// A lock chosen in a knob's menu shows on the knob as a padlock.
TEST_F (FeedbackTest, LockedKnobsShowAPadlock)
{
    auto& ed = openEditor();
    ed.setSize (700, 540);
    pump (50);
    const auto before = shot();
    processor->oct2Parameter->locked = true;
    processor->outputGainParameter->locked = true;
    editor->refreshFromProcessor();
    const auto after = shot();
    writePng (after, "editor-locked-700x540.png");

    // The padlock at the large knob's upper outer corner, beside the small
    // one; the other knobs unchanged.
    auto oct2 = areaOf (get ("oct2Slider"));
    EXPECT_GE (differingPixels (before, after, oct2.removeFromTop (oct2.getHeight() / 3)), 30);
    const auto out = areaOf (get ("outKnob"));
    EXPECT_GE (differingPixels (before, after, out.withX (out.getRight()).withWidth (out.getWidth() / 2).expanded (0, 2)), 10);
    EXPECT_EQ (differingPixels (before, after, areaOf (get ("oct1Slider"))), 0);

    // The picture for people: HQ on, OCT 2 and OUT locked, the keyboard on
    // OCT 1.
    processor->hqParameter->setValue (1.0f);
    editor->refreshFromProcessor();
    get ("oct1Slider").grabKeyboardFocus();
    pump (50);
    writePng (shot(), "editor-states-700x540.png");
    ed.setSize (466, 360);
    pump (50);
    writePng (shot(), "editor-states-466x360.png");
    processor->hqParameter->setValue (0.0f);
    processor->oct2Parameter->locked = false;
    processor->outputGainParameter->locked = false;
}

namespace
{
// The items of the popup menus on screen, as the user (and a screen reader)
// finds them: each item's component with its text and its tick.
struct ShownItem
{
    juce::Component* component;
    juce::String text;
    bool ticked;
};

std::vector<ShownItem> shownMenuItems()
{
    // Menu windows open on the desktop or, with the editor's look, inside
    // the window of the control that opened them.
    std::vector<ShownItem> items;
    std::function<void (juce::Component&, bool)> walk = [&] (juce::Component& c, bool inMenu) {
        if (! c.isVisible())
            return;
        inMenu = inMenu || c.getName() == "menu";
        if (auto* handler = c.getAccessibilityHandler();
            inMenu && handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            items.push_back ({ &c, handler->getTitle(), handler->getCurrentState().isChecked() });
        for (auto* child : c.getChildren())
            walk (*child, inMenu);
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        walk (*desktop.getComponent (i), false);
    return items;
}

std::optional<ShownItem> shownMenuItem (const juce::String& text)
{
    for (const auto& item : shownMenuItems())
        if (item.text == text)
            return item;
    return std::nullopt;
}
} // namespace

// The logo menu's popup as it shows: the Size sub-menu ticks the size in
// force (none for a size between), and "Edit" is ticked while edit mode is
// on. Leaving edit mode, or choosing a size, puts a moved knob back over
// its printed scale.
TEST_F (FeedbackTest, LogoMenuTicksTheSizeAndEditModeItShows)
{
    Hand hand;
    SUBKARN_NEEDS_HAND (hand);
    auto& ed = openEditor();
    auto& logo = get<quorvia::QV_ComboBox> ("logoMenu");

    // Opens the popup, then the Size sub-menu with the pointer; the ticks as
    // shown, then the popup closed again.
    const auto shownTicks = [&] {
        std::vector<juce::String> ticked;
        hand.moveToCentre (logo);
        hand.click();
        if (! waitUntil ([&] { return shownMenuItem ("Size").has_value(); }))
            return std::vector<juce::String> { "no popup" };
        hand.moveToCentre (*shownMenuItem ("Size")->component);
        waitUntil ([&] { return shownMenuItem ("Small").has_value(); });
        for (const auto& item : shownMenuItems())
            if (item.ticked)
                ticked.push_back (item.text);
        juce::PopupMenu::dismissAllActiveMenus();
        waitUntil ([&] { return ! logo.isPopupActive() && shownMenuItems().empty(); });
        return ticked;
    };

    struct Case
    {
        int width;
        std::vector<juce::String> expected;
    };
    const Case cases[] = {
        { 466, { "Small" } },
        { 1050, { "Big" } },
        { 800, {} }, // a size between the three, from the corner
        { 700, { "Default" } },
    };
    for (const auto& c : cases)
    {
        ed.setSize (c.width, c.width * 540 / 700);
        pump (50);
        EXPECT_EQ (shownTicks(), c.expected) << c.width;
    }

    auto& knob = get ("oct1Slider");
    const auto home = knob.getBounds();
    logo.setSelectedId (QV_Subkarn_Window::editItem, juce::sendNotificationSync);
    ASSERT_TRUE (ed.getWindow().isInLayoutEditMode());
    EXPECT_EQ (shownTicks(), (std::vector<juce::String> { "Edit", "Default" })); // the popup, then its Size sub-menu

    for (const auto leave : { QV_Subkarn_Window::editItem, QV_Subkarn_Window::sizeBigItem })
    {
        if (! ed.getWindow().isInLayoutEditMode())
            logo.setSelectedId (QV_Subkarn_Window::editItem, juce::sendNotificationSync);
        knob.setTopLeftPosition (home.getPosition() + juce::Point<int> (120, 40)); // moved in edit mode
        waitUntil ([&] { return logo.getSelectedId() == 0; });
        logo.setSelectedId (leave, juce::sendNotificationSync);
        EXPECT_EQ (knob.getBounds(), home) << leave;
        waitUntil ([&] { return logo.getSelectedId() == 0; });
    }
    if (ed.getWindow().isInLayoutEditMode())
        ed.getWindow().setLayoutEditMode (false);
    hand.moveAway();
}

TEST_F (FeedbackTest, NewsBadgeStaysInsideTheWindow)
{
    auto& ed = openEditor();
    auto* bell = find<quorvia::QV_NewsFeedComponent> ("newsButton");
    if (bell == nullptr || ! bell->isVisible())
        GTEST_SKIP() << "no news feed in this build";
    for (const int width : { 466, 700, 1050 })
    {
        ed.setSize (width, width * 540 / 700);
        EXPECT_GE (areaOf (bell->badge).getY(), 0) << width;
    }
}

// The logo menu's pages and a news item's link on a desktop without an
// opener: the window says which page and its address.
TEST_F (FeedbackTest, APageTheDesktopCannotOpenIsSaidWithItsAddress)
{
    const auto savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    const auto empty = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("subkarn-nopath", {}, false);
    empty.createDirectory();
    ::setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);

    openEditor();
    auto& window = editor->getWindow();
    window.runLogoMenuItem (QV_Subkarn_Window::openManualItem);
    auto& report = window.getDesktop();
    EXPECT_TRUE (waitUntil ([&] { return report.getMessageBox().isOpen(); }));
    EXPECT_TRUE (report.getLastMessage().contains ("online manual"));
    EXPECT_TRUE (report.getLastMessage().endsWith (quorvia::web::normaliseWebAddress (subkarn::web::manual)));
    report.getMessageBox().close();

    if (auto* bell = find<quorvia::QV_NewsFeedComponent> ("newsButton"))
    {
        bell->openWebPage ("https://example.com/news/1");
        EXPECT_TRUE (waitUntil ([&] { return bell->desktop.getMessageBox().isOpen(); }));
        EXPECT_TRUE (bell->desktop.getLastMessage().endsWith ("https://example.com/news/1"));
        bell->desktop.getMessageBox().close();
    }

    ::setenv ("PATH", savedPath.toRawUTF8(), 1);
    empty.deleteRecursively();
}
