#include "editor/controls/QV_ResizableCornerComponent.h"

namespace quorvia
{
QV_ResizableCornerComponent::QV_ResizableCornerComponent (juce::Component* componentToResize,
                                                          juce::ComponentBoundsConstrainer* sizeLimits)
    : juce::ResizableCornerComponent (componentToResize, sizeLimits),
      target (componentToResize)
{
    // Resizing is no reason to move the keyboard: a click here would
    // otherwise hand it to the editor's first control.
    setMouseClickGrabsKeyboardFocus (false);
}

QV_ResizableCornerComponent::~QV_ResizableCornerComponent() = default;

void QV_ResizableCornerComponent::mouseEnter (const juce::MouseEvent&)
{
    setAlpha (1.0f);
}

void QV_ResizableCornerComponent::mouseExit (const juce::MouseEvent&)
{
    setAlpha (0.0f);
}

void QV_ResizableCornerComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (target != nullptr)
        target->setSize (defaultSize.x, defaultSize.y);
}
} // namespace quorvia
