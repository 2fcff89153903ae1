#pragma once

// Every colour the editor and its windows draw with, named once. The rest of
// the code refers to these names; the tests read them too.

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class LookAndFeel;
}

namespace quorvia::palette
{
// The theme: light text on a dark shade, menus and bubbles on a translucent
// panel of that shade, the highlighted menu item dark on a light bar.
inline const juce::Colour text { 0xfff0e9de };
inline const juce::Colour shade { 0xff3f3f3f };
inline const juce::Colour panel = shade.withAlpha (static_cast<juce::uint8> (0xf2));

// What is switched on or has the keyboard: HQ's word while oversampling
// runs, the ring around the focused control. Warm enough to tell from the
// cream text at the smallest size, where HQ is a few pixels high.
inline const juce::Colour highlight { 0xffffa928 };

// Typed values: the selection and the caret.
inline const juce::Colour editorHighlight { 0xffdedddd };
inline const juce::Colour editorOutline { 0xff313030 };

// The colour knobs keep menus and bubbles of their own: a greener panel and
// a warmer light.
inline const juce::Colour knobMenuPanel { 0xf22b302c };
inline const juce::Colour knobMenuText { 0xffe8e0cb };
inline const juce::Colour knobBubblePanel { 0xd525251d };
inline const juce::Colour knobBubbleText { 0xd5eeece7 };

// The resize corner's lines.
inline const juce::Colour resizerLight { 0xffe8e0cb };
inline const juce::Colour resizerDark { 0xff2b302c };

// Behind the pedal when its backdrop picture is missing.
inline const juce::Colour backdrop { 0xff161514 };
// The preset menu's arrow.
inline const juce::Colour presetArrow { 0xffececec };

// A text button's words until its owner gives it colours of its own.
inline const juce::Colour textButtonOn { 0xff008000 };
inline const juce::Colour textButtonOff { 0xffff0000 };

// The settings window's frame behind its content.
inline const juce::Colour settingsFrame { 0xff808080 };

// The About box and the settings window: a top-level panel with fields a
// shade darker.
inline const juce::Colour dialogPanel { 0xff393a3c };
inline const juce::Colour dialogField { 0xff2b2c2e };
inline const juce::Colour dialogLine { 0xff5c5d60 };
inline const juce::Colour dialogButton { 0xff4a4b4f };

// The news menu: items already read are greyed; a star marks this
// product's news, a dot the unread ones; the badge counts them.
inline const juce::Colour newsRead { 0xffacacac };
inline const juce::Colour newsStar { 0xffc8c842 };
inline const juce::Colour newsDot { 0xff42a2c8 };
inline const juce::Colour newsBadge { 0xffb22c2c };

/** Gives a look and feel the theme's colours for menus, bubbles, help
    popups, value boxes and typed text. */
void applyTheme (juce::LookAndFeel& lookAndFeel);
} // namespace quorvia::palette
