/*
 * Builds the look for the small colour knobs: it sets palette colours for their menus, value
 * bubbles and typed-value fields, and draws each knob as a filled circle with an inner disc whose
 * geometry follows the slider's position.
 */
#include "editor/controls/QV_ColorKnobLAF.h"

#include "editor/controls/ControlGeometry.h"
#include "lookandfeel/Palette.h"

namespace quorvia
{
QV_ColorKnobLAF::QV_ColorKnobLAF() : SharedLookAndFeel (look::classicItems)
{
    // A transparent outline hides any text box border.
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, palette::knobMenuPanel);
    setColour (juce::PopupMenu::textColourId, palette::knobMenuText);
    // Highlighted menu items swap the panel and text colours, so they read as inverted.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::knobMenuText);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::knobMenuPanel);
    setColour (juce::PopupMenu::headerTextColourId, palette::knobMenuText);
    setColour (juce::BubbleComponent::backgroundColourId, palette::knobBubblePanel);
    setColour (juce::BubbleComponent::outlineColourId, palette::knobBubbleText);
    // The value bubble paints its text with this colour, looked up through its owner knob.
    setColour (juce::TooltipWindow::textColourId, palette::knobBubbleText);
    setColour (juce::TextEditor::highlightColourId, palette::editorHighlight);
    setColour (juce::TextEditor::outlineColourId, palette::editorOutline);
    setColour (juce::CaretComponent::caretColourId, palette::editorHighlight);
}

QV_ColorKnobLAF::~QV_ColorKnobLAF() = default;

void QV_ColorKnobLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float, float, juce::Slider& slider)
{
    const juce::Rectangle<float> knob (static_cast<float> (x), static_cast<float> (y),
                                       static_cast<float> (width), static_cast<float> (height));

    // Both colours come from the slider's own look, so the body and fill colours set per knob
    // apply here.
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (knob);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.fillEllipse (geometry::colourKnobInnerDisc (knob, sliderPosProportional));
}
} // namespace quorvia
