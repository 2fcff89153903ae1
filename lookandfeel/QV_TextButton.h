#pragma once

#include "lookandfeel/QV_TextButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A button of the editor's top bar: its own look (a glyph or a short word,
// a capsule under the mouse) and a help bubble that names its action once
// the mouse has rested on it for half a second.
class QV_TextButton : public juce::TextButton, public juce::Timer
{
public:
    using QV_TextButtonLAF = ::QV_TextButtonLAF;
    class helpPopupDisplayComponent;

    QV_TextButton (juce::Colour textColourOff, juce::Colour textColourOn);
    ~QV_TextButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    // Space as well as Return presses a focused button.
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    // The bubble while it is shown, otherwise null.
    helpPopupDisplayComponent* getHelpPopup() const noexcept { return helpPopup.get(); }

    // Declared first so that it outlives everything that draws with it.
    QV_TextButtonLAF ownLookAndFeel;

    juce::String helpText;
    // Receives the bubble as a child; null puts the bubble on the desktop.
    juce::Component* popupParent = nullptr;
    bool showsHelpPopup = false;

    static constexpr int helpDelayMs = 500;

private:
    std::unique_ptr<helpPopupDisplayComponent> helpPopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_TextButton)
};
