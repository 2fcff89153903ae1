#include "services/newsfeed/QV_NewsFeedComponent.h"

#include "lookandfeel/ButtonKeys.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/Palette.h"
#include "services/desktop/OpenWebAddress.h"
#include "services/newsfeed/QV_NewsFeedHelpPopup.h"
#include "services/newsfeed/QV_NewsfeedProcessor.h"

namespace quorvia
{
namespace
{
const juce::Colour& readItemColour = palette::newsRead;
const juce::Colour& starColour = palette::newsStar;
const juce::Colour& dotColour = palette::newsDot;
const juce::Colour& badgeColour = palette::newsBadge;

// A news item is a page on the web; anything else (a file, a script, an
// application's own scheme) is never handed to the desktop.
bool isWebAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://");
}


juce::Image starIcon()
{
    juce::Image image (juce::Image::ARGB, 15, 15, true);
    juce::Graphics g (image);
    juce::Path star;
    star.addStar ({ 7.5f, 7.5f }, 5, 0.2f * 15.0f, 0.45f * 15.0f, 0.0f);
    g.setColour (starColour);
    g.fillPath (star);
    return image;
}

juce::Image dotIcon()
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    g.setColour (dotColour);
    g.fillEllipse (0.0f, 0.0f, 8.0f, 8.0f);
    return image;
}
} // namespace

//==============================================================================
QV_NewsFeedComponent::notificationIcon::notificationIcon()
{
    // Clicks and hovering over the badge belong to the bell under it.
    setInterceptsMouseClicks (false, false);
}

void QV_NewsFeedComponent::notificationIcon::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    g.setColour (badgeColour);
    g.fillRoundedRectangle (getLocalBounds().reduced (1).toFloat(), 4.0f);
    g.setColour (juce::Colours::white);
    g.drawFittedText (juce::String (count), getLocalBounds().reduced (3), juce::Justification::centred, 1);
}

//==============================================================================
QV_NewsFeedComponent::QV_NewsFeedComponent (juce::Colour colourOfGlyph)
    : glyphColour (colourOfGlyph),
      openWebPage ([this] (const juce::String& address) { desktop.openWebAddress ("the news item's page", address); })
{
    setName ("newsButton");
    addAndMakeVisible (badge);
    // Reached with Tab like the other buttons of the top bar; Space or
    // Return opens the news.
    setWantsKeyboardFocus (true);
}

QV_NewsFeedComponent::~QV_NewsFeedComponent()
{
    stopTimer();
    helpPopup.reset();
}

void QV_NewsFeedComponent::showFeed (const QV_NewsfeedProcessor& feed)
{
    items = feed.items;
    readMarkers = feed.readMarkers;
    badge.count = feed.unreadCount;
    badge.repaint();
    repaint();
}

juce::Rectangle<int> QV_NewsFeedComponent::badgeBounds (int buttonWidth) noexcept
{
    // Low enough that it stays inside the window, whose top edge the bell
    // button reaches past (its glyph sits level with the preset bar).
    return { buttonWidth / 2, buttonWidth / 8, buttonWidth / 3, buttonWidth / 3 };
}

//==============================================================================
juce::PopupMenu QV_NewsFeedComponent::buildNewsMenu() const
{
    juce::PopupMenu menu;

    if (items.isEmpty())
    {
        menu.addItem (1, "No news to display");
        return menu;
    }

    for (int i = 0; i < items.size(); ++i)
    {
        const auto& item = items.getReference (i);

        const NewsReadMarker* marker = nullptr;
        for (const auto& m : readMarkers)
            if (m.id == item.id)
            {
                marker = &m;
                break;
            }

        if (marker != nullptr && marker->read && ! item.isForThisPlugin)
        {
            juce::PopupMenu::Item plain (item.title);
            plain.itemID = i + 1;
            plain.colour = readItemColour;
            menu.addItem (std::move (plain));
        }
        else
        {
            menu.addItem (i + 1, item.title, true, false, item.isForThisPlugin ? starIcon() : dotIcon());
        }
    }

    return menu;
}

void QV_NewsFeedComponent::showNewsMenu()
{
    if (showsHelpPopup)
        helpPopup.reset();

    auto menu = buildNewsMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    // The bell may be gone (the editor closed) before the menu answers.
    menuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (menuItemHeight),
                        [safeThis = SafePointer<QV_NewsFeedComponent> (this)] (int result) {
                            if (safeThis != nullptr)
                            {
                                safeThis->menuOpen = false;
                                safeThis->newsItemChosen (result);
                            }
                        });

    // The news count as seen once the pointer has stayed on the bell for
    // a while with the menu open.
    timerMode = menuOpened;
    startTimer (openedDelayMs);
}

void QV_NewsFeedComponent::newsItemChosen (int result)
{
    if (result <= 0 || result > items.size())
        return;

    const auto& address = items.getReference (result - 1).url;
    if (isWebAddress (address) && openWebPage)
        openWebPage (address);
}

//==============================================================================
void QV_NewsFeedComponent::paint (juce::Graphics& g)
{
    g.setFont (fonts::icons (static_cast<float> (glyphHeight)));
    g.setColour (glyphColour);
    g.drawFittedText (juce::String::charToString (bellGlyph), getLocalBounds(), juce::Justification::centred, 1);
}

void QV_NewsFeedComponent::resized()
{
    badge.setBounds (badgeBounds (getWidth()));
}

void QV_NewsFeedComponent::mouseEnter (const juce::MouseEvent&)
{
    if (showsHelpPopup)
    {
        timerMode = helpPending;
        startTimer (helpDelayMs);
    }
}

void QV_NewsFeedComponent::mouseExit (const juce::MouseEvent&)
{
    if (showsHelpPopup)
    {
        helpPopup.reset();
        stopTimer();
    }
}

void QV_NewsFeedComponent::mouseDown (const juce::MouseEvent&)
{
    openedByKeyboard = false;
    showNewsMenu();
}

bool QV_NewsFeedComponent::keyPressed (const juce::KeyPress& key)
{
    if (! buttonKeys::presses (key))
        return false;
    openedByKeyboard = true;
    showNewsMenu();
    return true;
}

void QV_NewsFeedComponent::timerCallback()
{
    if (timerMode == helpPending && showsHelpPopup)
    {
        helpPopup = std::make_unique<newsHelpPopupDisplayComponent> (*this);
        helpPopup->showBelowOwner (popupParent, helpText);
    }
    else if (timerMode == menuOpened)
    {
        // The open menu is modal, so JUCE sends the bell no mouseExit while
        // it is up and the timer cannot be stopped by leaving: whether the
        // pointer stayed on the bell is asked now instead. Opened from the
        // keyboard, the menu itself still being up is the sign it was read.
        if (isMouseOver (true) || (openedByKeyboard && menuOpen))
            newsOpened = true;
    }

    timerMode = idle;
    stopTimer();
}

} // namespace quorvia
