#pragma once

// The news bell of the top bar: the bell glyph, a red badge with the number
// of unread items, a help bubble ("News") once the pointer rests on it, and
// on a press (or Space or Return) a menu of the news items; choosing one
// opens its page in the browser. The editor hands it the feed's items and
// markers; once the menu has been open for two seconds with the pointer
// still on the bell (or, opened from the keyboard, at all), newsOpened
// tells the editor to mark everything read.

#include "services/desktop/DesktopOpenReport.h"
#include "services/newsfeed/NewsItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorvia
{

class QV_NewsfeedProcessor;

class QV_NewsFeedComponent : public juce::Component, public juce::Timer
{
public:
    /** The unread badge: a small red rounded square with the count in
        white; nothing at all for a count of 0 or less. */
    class notificationIcon : public juce::Component
    {
    public:
        notificationIcon();
        void paint (juce::Graphics&) override;

        int count = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (notificationIcon)
    };

    class newsHelpPopupDisplayComponent;

    explicit QV_NewsFeedComponent (juce::Colour glyphColour);
    ~QV_NewsFeedComponent() override;

    /** One hand-over from the feed: its items, its read markers and its
        unread count into the button and the badge, both repainted. */
    void showFeed (const QV_NewsfeedProcessor& feed);

    /** The badge for a button of this width: (w / 2, 4, w / 3, w / 3). */
    static juce::Rectangle<int> badgeBounds (int buttonWidth) noexcept;

    /** The news menu as it is shown. */
    juce::PopupMenu buildNewsMenu() const;

    /** Builds the menu and shows it below the bell. */
    void showNewsMenu();

    /** The menu's answer: item r - 1 opens its page (http and https only). */
    void newsItemChosen (int result);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    newsHelpPopupDisplayComponent* getHelpPopup() const noexcept { return helpPopup.get(); }

    static constexpr int helpDelayMs = 500;
    static constexpr int openedDelayMs = 2000;
    static constexpr int menuItemHeight = 40;
    static constexpr juce::juce_wchar bellGlyph = 0xf0a2;

    enum TimerMode
    {
        idle = 0,
        menuOpened = 1,
        helpPending = 2
    };

    //==========================================================================
    juce::Array<NewsItem> items;
    juce::Array<NewsReadMarker> readMarkers;
    juce::Colour glyphColour;
    int timerMode = idle;
    juce::String helpText;
    bool newsOpened = false;
    juce::Component* popupParent = nullptr;
    bool showsHelpPopup = false;
    int glyphHeight = 12;
    notificationIcon badge;

    /** Opens the pages of chosen items, and says so in a message box when
        the desktop cannot. */
    DesktopOpenReport desktop { this };

    /** Opens a page in the browser; the shell-free opener through `desktop`
        unless replaced (tests). Only ever handed http and https addresses. */
    std::function<void (const juce::String& address)> openWebPage;

private:
    std::unique_ptr<newsHelpPopupDisplayComponent> helpPopup;
    bool menuOpen = false;
    bool openedByKeyboard = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_NewsFeedComponent)
};

} // namespace quorvia
