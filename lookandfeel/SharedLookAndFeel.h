#pragma once

#include "lookandfeel/RoundedShapes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// What the window's look and the colour knobs' look draw alike: rounded
// popup menus with a dot for a tick that open inside the editor, rounded
// bubbles without a pointer above the control, rounded value fields, and
// the bold face for values. They differ in their colours and in how a menu
// item is drawn, which each passes in.
class SharedLookAndFeel : public juce::LookAndFeel_V3
{
public:
    explicit SharedLookAndFeel (const look::MenuItemStyle& menuItems);

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void preparePopupMenuWindow (juce::Component& menuWindow) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

private:
    const look::MenuItemStyle menuItemStyle;

    JUCE_DECLARE_NON_COPYABLE (SharedLookAndFeel)
};
} // namespace quorvia
