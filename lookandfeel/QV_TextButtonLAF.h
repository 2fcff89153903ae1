#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look every top-bar button owns: nothing behind the text until the
// mouse is over it or presses it, then a faint capsule; the text drawn a
// little up and to the left of centre, which sits right for the icon glyphs.
class QV_TextButtonLAF : public juce::LookAndFeel_V3
{
public:
    QV_TextButtonLAF();
    ~QV_TextButtonLAF() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    juce::Font buttonFont;
    juce::Justification textJustification { juce::Justification::centred };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_TextButtonLAF)
};
