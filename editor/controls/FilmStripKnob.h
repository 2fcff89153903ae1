#pragma once

#include "editor/controls/FineAdjust.h"
#include "editor/controls/LayoutDragMode.h"
#include "processor/QV_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorvia
{
class QV_ControlContextualMenu;

// The pedal's large knob: a rotary slider drawn from a strip of pre-rendered
// frames. Shows its value in a bubble while the mouse is over it or a key
// turns it, turns ten times finer with Shift held, takes a typed value
// after Shift + double-click, opens the parameter menu on a right-click (or
// Ctrl + click), and can be moved around in the window's layout edit mode.
class FilmStripKnob : public juce::Slider, public juce::KeyListener, public juce::Timer
{
public:
    class KnobPopupDisplayComponent;
    class KnobPopupEditorComponent;

    // `parameter` must be one of the product's parameters. Anything else
    // (a host must never see an exception from us) leaves the knob unbound
    // and disabled.
    FilmStripKnob (juce::Image filmStrip, juce::AudioProcessorParameter* parameter);
    ~FilmStripKnob() override;

    // Builds the value bubble and the value editor inside `parent` (the
    // window), or the bubble on the desktop when there is no parent.
    void createPopups (juce::Component* parent);

    void setDragMode (bool shouldMoveInsteadOfTurn) noexcept { dragMode.setOn (shouldMoveInsteadOfTurn); }
    bool isInDragMode() const noexcept { return dragMode.isOn(); }
    void setContextMenuEnabled (bool shouldOpen) noexcept { contextMenuEnabled = shouldOpen; }
    bool isContextMenuEnabled() const noexcept { return contextMenuEnabled; }

    int getParameterIndex() const noexcept { return parameterIndex; }
    QV_FloatParameterBase* getParameter() const noexcept { return parameter; }
    QV_ControlContextualMenu* getContextMenu() const noexcept { return contextMenu.get(); }
    KnobPopupDisplayComponent* getValueBubble() const noexcept { return valueBubble.get(); }
    KnobPopupEditorComponent* getValueEditor() const noexcept { return valueEditor.get(); }
    int getFrameCount() const noexcept { return frameCount; }

    //==========================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    void focusLost (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

    static constexpr int bubbleRefreshMs = 100;
    static constexpr int bubbleAfterReleaseMs = 300;
    // How long a value shown by a key stays once the keys rest.
    static constexpr int keyDisplayMs = 1500;

private:
    bool bubbleAllowed() const;
    void showBubble();
    void refreshBubble();
    void hideBubble();
    void showBubbleForKeys();
    void hideValueEditor();
    void updatePopupLooks();

    std::unique_ptr<KnobPopupDisplayComponent> valueBubble;
    std::unique_ptr<KnobPopupEditorComponent> valueEditor;
    juce::Component* popupParent = nullptr;
    LayoutDragMode dragMode;
    FineDrag fineDrag;
    // Millisecond counter until which a value shown by a key stays; 0 when
    // no key showed it.
    juce::uint32 keysShownUntil = 0;
    bool contextMenuEnabled = false;
    int parameterIndex = -1;
    int frameCount = 128;
    bool horizontalStrip = false;
    juce::Image filmStrip;
    juce::Rectangle<int> frameSize;
    QV_FloatParameterBase* parameter = nullptr;
    std::unique_ptr<QV_ControlContextualMenu> contextMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
} // namespace quorvia
