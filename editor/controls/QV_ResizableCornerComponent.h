#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The editor's resize corner: invisible until the mouse is over it;
// dragging resizes through the constrainer, a double-click restores the
// default size.
class QV_ResizableCornerComponent : public juce::ResizableCornerComponent
{
public:
    QV_ResizableCornerComponent (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* sizeLimits);
    ~QV_ResizableCornerComponent() override;

    void setDefaultSize (int width, int height) noexcept { defaultSize = { width, height }; }
    juce::Point<int> getDefaultSize() const noexcept { return defaultSize; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    juce::Component::SafePointer<juce::Component> target;
    juce::Point<int> defaultSize { 400, 300 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ResizableCornerComponent)
};
} // namespace quorvia
