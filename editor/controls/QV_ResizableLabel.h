#pragma once

#include "editor/controls/QV_ResizableLabelLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A caption of the bottom row. Always drawn by its own look, whatever look
// it inherits, so a long text never spills onto more than two lines.
class QV_ResizableLabel : public juce::Label
{
public:
    using QV_ResizableLabelLAF = ::QV_ResizableLabelLAF;

    QV_ResizableLabel (const juce::String& labelName, const juce::String& labelText);
    ~QV_ResizableLabel() override;

    // Limits what can be typed when the label is edited.
    void setInputRestriction (bool shouldRestrict, int maxLength = 10, const juce::String& allowedChars = {});

    void paint (juce::Graphics&) override;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    bool restrictInput = false;
    int maximumLength = 10;
    juce::String allowedCharacters;
    QV_ResizableLabelLAF ownLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ResizableLabel)
};
