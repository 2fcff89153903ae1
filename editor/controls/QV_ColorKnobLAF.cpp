#include "editor/controls/QV_ColorKnobLAF.h"

#include "editor/controls/ControlGeometry.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/RoundedShapes.h"

namespace quorvia
{
QV_ColorKnobLAF::QV_ColorKnobLAF()
{
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xf22b302c));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xf22b302c));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xd525251d));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffdedddd));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff313030));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffdedddd));
}

QV_ColorKnobLAF::~QV_ColorKnobLAF() = default;

void QV_ColorKnobLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float, float, juce::Slider& slider)
{
    const juce::Rectangle<float> knob (static_cast<float> (x), static_cast<float> (y),
                                       static_cast<float> (width), static_cast<float> (height));

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (knob);
    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.fillEllipse (geometry::colourKnobInnerDisc (knob, sliderPosProportional));
}

void QV_ColorKnobLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    look::fillTextEditorBox (g, width, height, editor);
}

void QV_ColorKnobLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void QV_ColorKnobLAF::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                  const juce::Rectangle<float>& body)
{
    look::drawBubbleBox (g, bubble, body);
}

void QV_ColorKnobLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    look::fillMenuPanel (g, width, height, findColour (juce::PopupMenu::backgroundColourId));
}

void QV_ColorKnobLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    look::drawMenuItem (g, *this, look::classicItems, area, isSeparator, isActive, isHighlighted, isTicked,
                        hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font QV_ColorKnobLAF::getPopupMenuFont()
{
    return juce::Font (34.0f);
}

juce::Component* QV_ColorKnobLAF::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return look::parentForMenu (options);
}

void QV_ColorKnobLAF::preparePopupMenuWindow (juce::Component& menuWindow)
{
    look::prepareMenuWindow (menuWindow);
}

juce::Font QV_ColorKnobLAF::getSliderPopupFont (juce::Slider&)
{
    return fonts::bold (24.0f);
}

int QV_ColorKnobLAF::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}
} // namespace quorvia
