#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The help bubble of a top-bar control (the text buttons, the news bell):
// one line in JUCE's default face, always below its owner, drawn with the
// owner's look.
class HelpBubble : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit HelpBubble (juce::Component& owner);
    ~HelpBubble() override;

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

    // Shows `newText` below the owner: inside `popupParent` when there is
    // one (the editor, so the bubble scales with it), else on the desktop.
    void showBelowOwner (juce::Component* popupParent, const juce::String& newText);

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override {}

private:
    juce::Component& owner;
    juce::Font font { 24.0f };
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpBubble)
};
} // namespace quorvia
