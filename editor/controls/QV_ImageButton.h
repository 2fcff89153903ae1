#pragma once

#include "editor/controls/LayoutDragMode.h"
#include "processor/QV_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorvia
{
class QV_ControlContextualMenu;

// A picture button (the footswitch): the pressed picture while held down,
// the normal one otherwise; a release of the left button over it clicks.
// It carries a parameter menu object when given a parameter, but never
// opens it; other buttons do nothing, so a right-click meant for a menu
// never switches the effect.
class QV_ImageButton : public juce::ImageButton, public juce::KeyListener, public juce::Timer
{
public:
    // `parameter` may be null; one that is not the product's own is refused
    // like a null one.
    explicit QV_ImageButton (const juce::String& name, juce::AudioProcessorParameter* parameter = nullptr);
    ~QV_ImageButton() override;

    void setDragMode (bool shouldMoveInsteadOfPress) noexcept { dragMode.setOn (shouldMoveInsteadOfPress); }
    bool isInDragMode() const noexcept { return dragMode.isOn(); }

    int getParameterIndex() const noexcept { return parameterIndex; }
    QV_FloatParameterBase* getParameter() const noexcept { return parameter; }
    QV_ControlContextualMenu* getContextMenu() const noexcept { return contextMenu.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Space as well as Return presses the focused button (not in the
    // layout edit mode, where the keys move it).
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

private:
    static bool isOtherThanLeftButton (const juce::MouseEvent&) noexcept;

    LayoutDragMode dragMode;
    int parameterIndex = -1;
    QV_FloatParameterBase* parameter = nullptr;
    std::unique_ptr<QV_ControlContextualMenu> contextMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ImageButton)
};
} // namespace quorvia
