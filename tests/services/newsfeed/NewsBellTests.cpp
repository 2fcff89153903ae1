// The news bell: its badge, the menu it builds from the items and markers,
// what choosing an item opens, and the help bubble and "news opened" rule
// under the real pointer.
#include "services/newsfeed/QV_NewsFeedComponent.h"
#include "services/newsfeed/QV_NewsFeedHelpPopup.h"
#include "services/newsfeed/QV_NewsfeedProcessor.h"
#include "tests/services/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using quorvia::NewsItem;
using quorvia::NewsReadMarker;
using quorvia::QV_NewsFeedComponent;

namespace
{
NewsItem item (int id, const juce::String& title, bool forThisPlugin, const juce::String& url = {})
{
    NewsItem news;
    news.id = id;
    news.title = title;
    news.isForThisPlugin = forThisPlugin;
    news.url = url.isNotEmpty() ? url : "https://news.example.com/" + juce::String (id) + "?utm_source=subkarn";
    return news;
}

juce::Image render (juce::Component& c, float scale = 1.0f)
{
    // The scale multiplies the picture's size, so 4.0 turns an 80 by 80 bell into 320 by 320
    // pixels.
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

// The bell set up as the editor does it.
void setUpLikeTheEditor (QV_NewsFeedComponent& bell, juce::Component& editor)
{
    bell.showsHelpPopup = true;
    // The help bubble is placed in the editor, which the bubble test checks as its parent.
    bell.popupParent = &editor;
    bell.helpText = "News";
    bell.glyphHeight = 24;
    editor.addAndMakeVisible (bell);
    bell.setBounds (600, 40, 80, 80);
}
} // namespace

TEST (NewsBell, TheBadgeSitsAtTheTopRightAndShowsOnlyAPositiveCount)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> badge;
    };
    // Each expected box uses whole-number parts of the width: a third for the side, a half for x
    // and an eighth for y. For width 31 that gives 10, 15 and 3.
    for (const auto c : { Case { 80, { 40, 10, 26, 26 } }, Case { 60, { 30, 7, 20, 20 } }, Case { 31, { 15, 3, 10, 10 } } })
    {
        QV_NewsFeedComponent bell (themeText);
        bell.setSize (c.width, c.width);
        EXPECT_EQ (bell.badge.getBounds(), c.badge) << c.width;
    }

    QV_NewsFeedComponent bell (themeText);
    bell.setSize (80, 80);
    // Zero and negative counts must leave every pixel transparent.
    for (const auto count : { 0, -2 })
    {
        bell.badge.count = count;
        const auto badge = render (bell.badge);
        for (int y = 0; y < badge.getHeight(); ++y)
            for (int x = 0; x < badge.getWidth(); ++x)
                ASSERT_EQ (badge.getPixelAt (x, y).getAlpha(), 0) << count;
    }

    bell.badge.count = 3;
    const auto badge = render (bell.badge);
    // Column 0 stays clear, while column 2 already has the badge's colour.
    EXPECT_EQ (badge.getPixelAt (0, 13).getAlpha(), 0) << "a pixel's margin";
    EXPECT_EQ (badge.getPixelAt (2, 13).getARGB(), 0xffb22c2cu);
    EXPECT_EQ (badge.getPixelAt (1, 1).getAlpha() < 0xff, true) << "rounded corners";
    int white = 0;
    // The inner 20 by 20 square, three pixels in from each edge of the 26-pixel badge, is where
    // the digit should fall.
    for (int y = 3; y < 23; ++y)
        for (int x = 3; x < 23; ++x)
            white += badge.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (white, 15) << "the count in white";
}

TEST (NewsBell, AHandOverCopiesTheFeedIntoTheButtonAndTheBadge)
{
    quorvia::QV_NewsfeedProcessor feed; // never started: no thread, no file
    feed.items = { item (1, "One", false), item (2, "Two", true) };
    // Item 1's marker, with the read flag set as the check below expects.
    feed.readMarkers.add ({ 1, true, false });
    feed.unreadCount = 1;

    QV_NewsFeedComponent bell (themeText);
    bell.showFeed (feed);
    ASSERT_EQ (bell.items.size(), 2);
    EXPECT_EQ (bell.items[1].title, "Two");
    ASSERT_EQ (bell.readMarkers.size(), 1);
    EXPECT_TRUE (bell.readMarkers[0].read);
    EXPECT_EQ (bell.badge.count, 1);

    // showFeed takes the count anew on every call, so a drop to 0 clears the badge.
    feed.unreadCount = 0; // after markAllRead
    bell.showFeed (feed);
    EXPECT_EQ (bell.badge.count, 0);
}

TEST (NewsBell, PaintsTheBellGlyphWithTheBadgeOnTop)
{
    struct Backdrop : juce::Component
    {
        // A known backdrop lets the corner pixel be compared exactly and makes the light glyph
        // stand out.
        void paint (juce::Graphics& g) override { g.fillAll (themeShade); }
    } backdrop;
    backdrop.setSize (80, 80);
    QV_NewsFeedComponent bell (themeText);
    bell.glyphHeight = 24;
    backdrop.addAndMakeVisible (bell);
    bell.setBounds (backdrop.getLocalBounds());
    bell.badge.count = 3;

    const auto picture = render (backdrop);
    writePicture (render (backdrop, 4.0f), "news-bell.png");

    // The glyph: light pixels in the middle, none at the edges.
    int glyph = 0;
    // A 28 by 28 square around the centre of the 80 by 80 bell.
    for (int y = 26; y < 54; ++y)
        for (int x = 26; x < 54; ++x)
            glyph += picture.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (glyph, 60);
    EXPECT_EQ (picture.getPixelAt (10, 70), themeShade);
    // (42, 17) lies in the badge's box for width 80, which spans x 40 to 65 and y 10 to 35. So the
    // badge is painted over the glyph.
    EXPECT_EQ (picture.getPixelAt (42, 17).getARGB(), 0xffb22c2cu) << "the badge above the glyph";
}

TEST (NewsBell, TheMenuMarksItemsByMarkerAndProduct)
{
    QV_NewsFeedComponent bell (themeText);
    // Items 1 to 3 have read, read and unread markers; items 4 and 5 have none.
    bell.items = { item (1, "Ours, read", true), item (2, "General, read", false), item (3, "General, unread", false),
                   item (4, "General, new", false), item (5, "Ours, new", true) };
    for (const auto marker : { NewsReadMarker { 1, true, true }, NewsReadMarker { 2, true, false },
                               NewsReadMarker { 3, false, false } })
        bell.readMarkers.add (marker);

    struct Expected
    {
        int id;
        const char* text;
        const char* mark;
    };
    // Items for this plugin get a star whatever their marker. Other items get grey text when read,
    // and a dot when unread or unmarked.
    const Expected expected[] = { { 1, "Ours, read", "star" }, { 2, "General, read", "grey" }, { 3, "General, unread", "dot" }, { 4, "General, new", "dot" }, { 5, "Ours, new", "star" } };

    const auto menu = bell.buildNewsMenu();
    int n = 0;
    // Rows follow the order of the items, and each row uses its item's id.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++n)
    {
        const auto& i = it.getItem();
        ASSERT_LT (n, 5);
        const auto& e = expected[n];
        SCOPED_TRACE (e.text);
        EXPECT_EQ (i.itemID, e.id);
        EXPECT_EQ (i.text, e.text);
        EXPECT_TRUE (i.isEnabled);
        EXPECT_FALSE (i.isTicked);

        const juce::String mark (e.mark);
        if (mark == "grey")
        {
            // A read item shows its state through the text colour alone, with no icon.
            EXPECT_EQ (i.colour.getARGB(), 0xffacacacu);
            EXPECT_EQ (i.image, nullptr);
            continue;
        }

        auto* icon = dynamic_cast<juce::DrawableImage*> (i.image.get());
        ASSERT_NE (icon, nullptr);
        const auto image = icon->getImage();
        if (mark == "star")
        {
            // The star is 15 pixels square, filled at its centre, with a clear corner.
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (15, 15));
            EXPECT_EQ (image.getPixelAt (7, 7).getARGB(), 0xffc8c842u);
            EXPECT_EQ (image.getPixelAt (7, 1).getAlpha() > 0, true) << "the top point";
            EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
        }
        else
        {
            // The dot is 8 pixels square, with a mostly clear corner.
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (8, 8));
            EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), 0xff42a2c8u);
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 0x80, true);
        }
    }
    EXPECT_EQ (n, 5);

    // With no items, the menu holds one enabled row with id 1.
    bell.items.clear();
    const auto noNews = bell.buildNewsMenu();
    juce::PopupMenu::MenuItemIterator empty (noNews);
    ASSERT_TRUE (empty.next());
    EXPECT_EQ (empty.getItem().itemID, 1);
    EXPECT_EQ (empty.getItem().text, "No news to display");
    EXPECT_TRUE (empty.getItem().isEnabled);
    EXPECT_FALSE (empty.next());
}

TEST (NewsBell, ChoosingAnItemOpensOnlyWebAddresses)
{
    QV_NewsFeedComponent bell (themeText);
    juce::StringArray opened;
    bell.openWebPage = [&opened] (const juce::String& address) { opened.add (address); };

    // With no items, id 1 is the placeholder row, so nothing is opened.
    bell.newsItemChosen (1); // "No news to display"
    EXPECT_TRUE (opened.isEmpty());

    bell.items = { item (1, "web", false, "https://news.example.com/a?utm_source=subkarn"),
                   item (2, "plain web", false, "HTTP://news.example.com/b"),
                   item (3, "file", false, "file:///etc/passwd"),
                   item (4, "script", false, "javascript:alert(1)"),
                   item (5, "no scheme", false, "news.example.com/c"),
                   item (6, "option", false, "--help") };
    // The results -1 to 8 cover a dismissed menu, each item's id and ids with no item. Only the
    // http and https addresses, in any letter case, reach openWebPage, in the order chosen.
    for (int result = -1; result <= 8; ++result)
        bell.newsItemChosen (result);
    EXPECT_EQ (opened, juce::StringArray ({ "https://news.example.com/a?utm_source=subkarn", "HTTP://news.example.com/b" }));
}

//==============================================================================
class NewsBellPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SUBKARN_NEEDS_HAND (hand);
        window = std::make_unique<TestWindow>();
        window->setLookAndFeel (&look);
        bell = std::make_unique<QV_NewsFeedComponent> (themeText);
        setUpLikeTheEditor (*bell, *window);
        bell->items = { item (7, "First", true), item (8, "Second", false) };
        // Chosen pages are collected here instead of being opened.
        bell->openWebPage = [this] (const juce::String& address) { opened.add (address); };
        // Gives the window time to appear before the hand moves.
        pump (50);
    }

    void TearDown() override
    {
        // Closes any menu a test left open while its bell still exists, and the pump lets the menu
        // go.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        // The bell goes before the window, which is its parent and the bubble's parent.
        bell.reset();
        if (window != nullptr)
            window->setLookAndFeel (nullptr);
    }

    juce::Component* pressBell()
    {
        // (30, 50) is on the bell but outside the badge, which covers x 40 to 65 and y 10 to 35 at
        // this size.
        hand.moveTo (*bell, { 30, 50 });
        hand.press();
        hand.release();
        juce::Component* menu = nullptr;
        // Returns null when no menu appears within three seconds.
        waitUntil ([&] { return (menu = openMenuIn (*window)) != nullptr; }, 3000);
        return menu;
    }

    EditorLook look;
    Hand hand;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<QV_NewsFeedComponent> bell;
    juce::StringArray opened;
};

TEST_F (NewsBellPointer, TheHelpBubbleComesAfterHalfASecondAndGoesOnExit)
{
    // The hand crosses the bell and leaves at once; after 700 ms there must be no bubble.
    hand.moveToCentre (*bell);
    hand.moveAway();
    pump (700);
    EXPECT_EQ (bell->getHelpPopup(), nullptr) << "passing over shows nothing";

    hand.moveTo (*bell, { 40, 60 }); // over the badge's corner too: still the bell
    hand.moveTo (*bell, { 50, 10 });
    ASSERT_TRUE (waitUntil ([this] { return bell->getHelpPopup() != nullptr; }));
    auto& bubble = *bell->getHelpPopup();
    EXPECT_EQ (bubble.getParentComponent(), window.get());
    EXPECT_EQ (bubble.getText(), "News");
    // reduced (15) strips 15 pixels from every side, leaving the box that the checks below
    // measure.
    const auto box = bubble.getBounds().reduced (15);
    EXPECT_EQ (box.getHeight(), 38);
    EXPECT_EQ (box.getY(), bell->getBottom() + 10) << "below the bell";
    EXPECT_NEAR (box.getCentreX(), bell->getBounds().getCentreX(), 1);
    // Once the bubble is up, no timer is pending.
    EXPECT_EQ (bell->timerMode, QV_NewsFeedComponent::idle);

    writePicture (window->createComponentSnapshot (bell->getBounds().getUnion (bubble.getBounds()).expanded (10)),
                  "news-bell-help.png");

    hand.moveAway();
    EXPECT_EQ (bell->getHelpPopup(), nullptr);
}

TEST_F (NewsBellPointer, TheMenuOpensBelowAndCountsAsReadOnlyAfterTwoSecondsOnTheBell)
{
    auto* menu = pressBell();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (bell->getHelpPopup(), nullptr);
    // Opening the menu closes the bubble and starts the wait before the news counts as opened.
    EXPECT_EQ (bell->timerMode, QV_NewsFeedComponent::menuOpened);
    EXPECT_GE (menu->getY(), bell->getBottom() - 1);
    for (auto* row : menu->getChildren())
        EXPECT_EQ (row->getHeight(), 40);
    writePicture (window->createComponentSnapshot (menu->getBounds().getUnion (bell->getBounds()).expanded (10)),
                  "news-menu.png");

    // At 1.2 s the news must not count yet, and the flag must turn on within two more seconds.
    pump (1200);
    EXPECT_FALSE (bell->newsOpened);
    ASSERT_TRUE (waitUntil ([this] { return bell->newsOpened; }, 2000));
    EXPECT_EQ (bell->timerMode, QV_NewsFeedComponent::idle);

    // Choosing the second item opens its page.
    hand.tap ("Down");
    hand.tap ("Down");
    hand.tap ("Return");
    ASSERT_TRUE (waitUntil ([this] { return opened.size() == 1; }));
    EXPECT_EQ (opened[0], bell->items[1].url);
}

TEST_F (NewsBellPointer, MovingIntoTheMenuStraightAwayMarksNothing)
{
    auto* menu = pressBell();
    ASSERT_NE (menu, nullptr);
    // Moving from the bell into the menu at once stops the two-second count, so even after 2.5 s
    // nothing is marked.
    hand.moveTo (*menu, menu->getLocalBounds().getCentre());
    pump (2500);
    EXPECT_FALSE (bell->newsOpened);

    // Escape closes the menu without choosing, so no page opens.
    hand.tap ("Escape");
    EXPECT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));
    EXPECT_TRUE (opened.isEmpty());
}

// The bell is a button like the others of the top bar: the keyboard
// reaches it, Space or Return opens the news, and a menu opened from the
// keyboard counts as read once it has stayed open two seconds (there is no
// pointer to rest on the bell). Escape closes it and the keyboard stays.
TEST_F (NewsBellPointer, SpaceOrReturnOpenTheNewsFromTheKeyboard)
{
    EXPECT_TRUE (bell->getWantsKeyboardFocus());
    // Each key runs the full round: open, wait for the read mark, close and keep focus. The flag
    // is cleared first so that each key proves it on its own.
    for (const auto* key : { "space", "Return" })
    {
        SCOPED_TRACE (key);
        bell->newsOpened = false;
        bell->grabKeyboardFocus();
        hand.tap (key);
        ASSERT_TRUE (waitUntil ([this] { return openMenuIn (*window) != nullptr; }, 3000));
        ASSERT_TRUE (waitUntil ([this] { return bell->newsOpened; }, 4000));
        hand.tap ("Escape");
        EXPECT_TRUE (waitUntil ([this] { return openMenuIn (*window) == nullptr; }));
        EXPECT_TRUE (bell->hasKeyboardFocus (false));
    }

    // Closed again before the two seconds: nothing is marked.
    bell->newsOpened = false;
    // Focus is still on the bell from the loop above.
    hand.tap ("space");
    ASSERT_TRUE (waitUntil ([this] { return openMenuIn (*window) != nullptr; }, 3000));
    hand.tap ("Escape");
    // Waiting 2.5 s after closing shows that the timer stopped with the menu.
    pump (2500);
    EXPECT_FALSE (bell->newsOpened);
    EXPECT_TRUE (opened.isEmpty());
}
