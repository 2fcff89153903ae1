#pragma once

#include "editor/controls/FineAdjust.h"
#include "editor/controls/QV_ColorKnobLAF.h"
#include "processor/QV_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorvia
{
class QV_ControlContextualMenu;

// The small vector knob of the bottom row. Its value is shown by the window
// in the caption above it while the knob is being changed or has been
// hovered for a moment, and stays while the pointer rests on it or the keys
// turn it; this class keeps the flag that says so. It takes the keyboard,
// Shift for fine moves and a typed value after Shift + double-click like
// the large knobs.
class QV_ColorKnob : public juce::Slider, public juce::Timer
{
public:
    using QV_ColorKnobLAF = quorvia::QV_ColorKnobLAF;

    // `parameter` must be one of the product's parameters; anything else
    // leaves the knob unbound and disabled.
    QV_ColorKnob (juce::Colour bodyColour, juce::Colour fillColour, juce::AudioProcessorParameter* parameter);
    ~QV_ColorKnob() override;

    // Builds the typed-value field inside `parent` (the window), where it
    // opens above the knob.
    void createPopups (juce::Component* parent);
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    // The window's caption shows the value while this is on.
    bool isValueDisplayOn() const noexcept { return valueDisplayOn; }
    // Called by the window when the value changes or a drag starts: shows
    // the value and restarts the display period.
    void showValueDisplay();
    bool isHovering() const noexcept { return hovering; }

    void setContextMenuEnabled (bool shouldOpen) noexcept { contextMenuEnabled = shouldOpen; }
    bool isContextMenuEnabled() const noexcept { return contextMenuEnabled; }
    int getParameterIndex() const noexcept { return parameterIndex; }
    QV_FloatParameterBase* getParameter() const noexcept { return parameter; }
    QV_ControlContextualMenu* getContextMenu() const noexcept { return contextMenu.get(); }
    QV_ColorKnobLAF& getOwnLookAndFeel() noexcept { return *ownLookAndFeel; }

    //==========================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusLost (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    void timerCallback() override;

    static constexpr int valueDisplayMs = 300;
    // How long a value shown by a key stays once the keys rest.
    static constexpr int keyDisplayMs = 1500;

private:
    void hideValueEditor();

    bool valueDisplayOn = false;
    bool hovering = false;
    // Millisecond counter until which a value shown by a key stays; 0 when
    // no key showed it.
    juce::uint32 keysShownUntil = 0;
    FineDrag fineDrag;
    std::unique_ptr<juce::TextEditor> valueEditor;
    bool contextMenuEnabled = true;
    int parameterIndex = -1;
    std::unique_ptr<QV_ColorKnobLAF> ownLookAndFeel;
    QV_FloatParameterBase* parameter = nullptr;
    std::unique_ptr<QV_ControlContextualMenu> contextMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ColorKnob)
};
} // namespace quorvia
