#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The caption's own drawing: the label's font and colours, the text fitted
// on at most two lines, and a one-pixel outline.
class QV_ResizableLabelLAF : public juce::LookAndFeel_V2
{
public:
    QV_ResizableLabelLAF() = default;
    ~QV_ResizableLabelLAF() override = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    static constexpr int maximumLines = 2;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ResizableLabelLAF)
};
