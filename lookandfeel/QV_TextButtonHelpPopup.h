#pragma once

#include "lookandfeel/QV_TextButton.h"

// The help bubble of a top-bar button: one line in JUCE's default face,
// always below the button, drawn with the button's look.
class QV_TextButton::helpPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit helpPopupDisplayComponent (QV_TextButton& ownerButton);
    ~helpPopupDisplayComponent() override;

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override {}

private:
    QV_TextButton& owner;
    juce::Font font { 24.0f };
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (helpPopupDisplayComponent)
};
