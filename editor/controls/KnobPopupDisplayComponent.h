#pragma once

#include "editor/controls/FilmStripKnob.h"

namespace quorvia
{
// The film-strip knob's value bubble: one line of text in the look's slider
// popup font. The knob owns and places it; its own timer is never used.
class FilmStripKnob::KnobPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
{
public:
    KnobPopupDisplayComponent (FilmStripKnob& ownerKnob, juce::Font textFont);
    ~KnobPopupDisplayComponent() override;

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }
    void setFont (juce::Font newFont) { font = newFont; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override {}

private:
    FilmStripKnob& owner;
    juce::Font font;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobPopupDisplayComponent)
};
} // namespace quorvia
