/*
 * Carries the shared drawing, where each override forwards to a look:: helper. Drawing calls pass
 * *this, so colours and the menu font come from this look or a subclass's overrides. The only
 * state is the menu item style copied in at construction.
 */
#include "lookandfeel/SharedLookAndFeel.h"

#include "lookandfeel/EmbeddedFonts.h"

namespace quorvia
{
// The style is copied, so the caller's object need not outlive this look.
SharedLookAndFeel::SharedLookAndFeel (const look::MenuItemStyle& menuItems) : menuItemStyle (menuItems)
{
}

void SharedLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    look::fillTextEditorBox (g, width, height, editor);
}

// Left empty because fillTextEditorBackground already strokes the outline, so it is not drawn
// twice.
void SharedLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
    // The background already draws the outline.
}

void SharedLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                    const juce::Rectangle<float>& body)
{
    // The tip point is ignored, so the bubble has no pointer.
    look::drawBubbleBox (g, bubble, body);
}

void SharedLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    look::fillMenuPanel (g, width, height, findColour (juce::PopupMenu::backgroundColourId));
}

void SharedLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // *this supplies the colours and getPopupMenuFont, so a subclass's theme and font are the ones
    // used.
    look::drawMenuItem (g, *this, menuItemStyle, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                        text, shortcutKeyText, icon, textColour);
}

juce::Font SharedLookAndFeel::getPopupMenuFont()
{
    // A fixed 34-pixel font; drawMenuItem shrinks it for rows shorter than about 44 pixels.
    return juce::Font (34.0f);
}

juce::Component* SharedLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return look::parentForMenu (options);
}

void SharedLookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow)
{
    look::prepareMenuWindow (menuWindow);
}

juce::Font SharedLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return fonts::bold (24.0f);
}

int SharedLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // Always above the slider, whatever the slider's own setting.
    return juce::BubbleComponent::above;
}
} // namespace quorvia
