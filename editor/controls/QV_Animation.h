#pragma once

#include "editor/controls/LayoutDragMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A display-only film strip driven by its value (the power LED): the window
// sets the value while polling, and the mouse cannot operate it. In the
// layout edit mode it can be moved like the knobs.
class QV_Animation : public juce::Slider, public juce::KeyListener
{
public:
    QV_Animation (juce::Image filmStrip, int frameCount);
    ~QV_Animation() override;

    // Arrow keys only reach it while the edit mode is on, so only then does
    // it take the keyboard focus.
    void setDragMode (bool shouldMove);
    bool isInDragMode() const noexcept { return dragMode.isOn(); }
    int getFrameCount() const noexcept { return frameCount; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    using juce::Slider::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    int frameCount;
    bool horizontalStrip = false;
    quorvia::LayoutDragMode dragMode;
    juce::Image filmStrip;
    juce::Rectangle<int> frameSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_Animation)
};
