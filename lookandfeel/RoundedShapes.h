#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the editor's looks (the window's, the colour knobs' and
// the text buttons'): rounded boxes instead of JUCE's bevels and pointers.
namespace quorvia::look
{
// A rounded box over the bubble's body in its own colours; no pointer,
// wherever the bubble sits.
void drawBubbleBox (juce::Graphics& g, juce::Component& bubble, juce::Rectangle<float> body);

// A rounded field in the editor's slider text-box colours.
void fillTextEditorBox (juce::Graphics& g, int width, int height, juce::TextEditor& editor);

// A rounded panel; the corners outside stay unpainted.
void fillMenuPanel (juce::Graphics& g, int width, int height, juce::Colour colour);

// Menus attached to a control open as children of the control's parent, so
// they stay inside the editor and scale with it.
juce::Component* parentForMenu (const juce::PopupMenu::Options& options);

// A menu inside the editor lets the editor show through the panel's
// rounded corners. JUCE marks the menu opaque wherever the window system
// cannot blend desktop windows (an X server without a compositor), which
// would leave stale pixels there; a child component can always blend.
void prepareMenuWindow (juce::Component& menuWindow);

// How the two menu item styles differ.
struct MenuItemStyle
{
    int inset; // item area reduced by this on every side
    bool roundedHighlightBar; // a rounded bar instead of a filled rectangle
    float arrowStripFactor; // width of the sub-menu arrow strip, in arrow heights
};

// The window's style: rounded highlight bar inside a 2-pixel inset.
constexpr MenuItemStyle roundedBarItems { 2, true, 1.5f };
// JUCE's classic item drawing, kept by the colour knobs.
constexpr MenuItemStyle classicItems { 1, false, 1.0f };

// A popup menu item; ticks are drawn as a dot. `lf` supplies the colours and
// the menu font.
void drawMenuItem (juce::Graphics& g, juce::LookAndFeel& lf, const MenuItemStyle& style,
                   const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                   const juce::String& shortcutKeyText, const juce::Drawable* icon,
                   const juce::Colour* textColourToUse);

// The tick mark: a 10-pixel dot whose corner sits 4 pixels up and left of
// the icon area's centre.
juce::Rectangle<float> tickDotArea (juce::Rectangle<float> iconArea) noexcept;
} // namespace quorvia::look
