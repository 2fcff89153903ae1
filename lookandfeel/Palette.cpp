/*
 * Copies palette colours into a look and feel's colour table, so that components drawn with it
 * pick up the theme without drawing code of their own.
 */
#include "lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia::palette
{
void applyTheme (juce::LookAndFeel& laf)
{
    // The highlighted menu item swaps text and panel, inverting the colours of a normal item.
    laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, text);
    laf.setColour (juce::PopupMenu::highlightedTextColourId, panel);
    laf.setColour (juce::PopupMenu::backgroundColourId, panel);
    laf.setColour (juce::PopupMenu::textColourId, text);
    laf.setColour (juce::PopupMenu::headerTextColourId, text);
    laf.setColour (juce::BubbleComponent::backgroundColourId, panel);
    laf.setColour (juce::BubbleComponent::outlineColourId, text);
    // Help bubbles paint their text in this colour, found through their owner.
    laf.setColour (juce::TooltipWindow::textColourId, text);
    laf.setColour (juce::Slider::textBoxBackgroundColourId, panel);
    laf.setColour (juce::Slider::textBoxOutlineColourId, text);
    laf.setColour (juce::Slider::textBoxHighlightColourId, text);
    laf.setColour (juce::Slider::textBoxTextColourId, text);
    laf.setColour (juce::TextEditor::textColourId, text);
    laf.setColour (juce::TextEditor::highlightColourId, editorHighlight);
    laf.setColour (juce::TextEditor::outlineColourId, editorOutline);
    laf.setColour (juce::CaretComponent::caretColourId, editorHighlight);
}
} // namespace quorvia::palette
