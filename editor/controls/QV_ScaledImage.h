#pragma once

#include "editor/controls/LayoutDragMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// A picture drawn from the top-left corner at a given scale (the pedal, the
// circuit label plates). It ignores the mouse unless the layout edit mode
// is on, which moves it.
class QV_ScaledImage : public juce::Component, public juce::KeyListener
{
public:
    QV_ScaledImage();
    ~QV_ScaledImage() override;

    void setImage (juce::Image newImage);
    const juce::Image& getImage() const noexcept { return image; }
    void setScale (float newScale);
    float getScale() const noexcept { return scale; }

    void setDragMode (bool shouldMove);
    bool isInDragMode() const noexcept { return dragMode.isOn(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    LayoutDragMode dragMode;
    juce::Image image;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ScaledImage)
};
} // namespace quorvia
