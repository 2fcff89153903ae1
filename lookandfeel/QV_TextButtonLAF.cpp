/*
 * Draws top-bar buttons: a transparent base colour that shows only as a tinted capsule on hover or
 * press, and text in the toggle's colour within a slightly shrunken box.
 */
#include "lookandfeel/QV_TextButtonLAF.h"

#include "lookandfeel/Palette.h"
#include "lookandfeel/RoundedShapes.h"

QV_TextButtonLAF::QV_TextButtonLAF()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    // Both are fully transparent, so an idle button draws nothing behind its text.
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::textColourOnId, quorvia::palette::textButtonOn);
    setColour (juce::TextButton::textColourOffId, quorvia::palette::textButtonOff);
}

QV_TextButtonLAF::~QV_TextButtonLAF() = default;

void QV_TextButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                             bool isHighlighted, bool isDown)
{
    // Focus on the button or any child raises saturation by 1.3, otherwise 0.9; alpha is
    // multiplied by 0.9 when enabled and by 0.5 when disabled.
    auto base = colour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);

    // On the transparent button colour this is white at 0.1 (hover) or 0.2
    // (pressed).
    if (isHighlighted || isDown)
        base = base.contrasting (isDown ? 0.2f : 0.1f);

    const auto width = static_cast<float> (button.getWidth() - 1);
    const auto height = static_cast<float> (button.getHeight() - 1);
    if (width <= 0.0f || height <= 0.0f)
        return;

    // t is a tenth of 45% of the smaller side, capped at 1.5: a 30 by 20 button gives 19 × 0.45 ×
    // 0.1 = 0.855, insetting the capsule by about 0.93 px.
    const auto t = juce::jmin (juce::jmin (width, height) * 0.45f, 15.0f) * 0.1f;

    // A corner size of the whole height is limited to half the smaller side:
    // a capsule.
    juce::Path capsule;
    capsule.addRoundedRectangle (t / 2.0f + 0.5f, t / 2.0f + 0.5f, width - t, height - t, height);
    g.setColour (base);
    g.fillPath (capsule);
}

juce::Font QV_TextButtonLAF::getTextButtonFont (juce::TextButton&, int)
{
    // The same font at any button height.
    return buttonFont;
}

void QV_TextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto w = static_cast<int> (static_cast<float> (button.getWidth()) * 0.98f);
    // Drawing in 98% of the size from the origin shifts centred text up and left by 1%.
    const auto h = static_cast<int> (static_cast<float> (button.getHeight()) * 0.98f);
    g.drawText (button.getButtonText(), 0, 0, w, h, textJustification, true);
}

void QV_TextButtonLAF::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                   const juce::Rectangle<float>& body)
{
    // The tip is not passed on; only the body rectangle is.
    quorvia::look::drawBubbleBox (g, bubble, body);
}
