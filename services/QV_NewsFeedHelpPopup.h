#pragma once

#include "services/QV_NewsFeedComponent.h"

namespace quorvia
{

/** The bell's help bubble: one line in JUCE's default face, always below
    the bell, drawn with the bell's look. */
class QV_NewsFeedComponent::newsHelpPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit newsHelpPopupDisplayComponent (QV_NewsFeedComponent& owner);
    ~newsHelpPopupDisplayComponent() override;

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int width, int height) override;
    void timerCallback() override {}

private:
    QV_NewsFeedComponent& owner;
    juce::Font font { 24.0f };
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (newsHelpPopupDisplayComponent)
};

} // namespace quorvia
