/*
 * A label whose painting always goes through its own member look and feel, and whose text editor
 * can be limited in length and characters.
 */
#include "editor/controls/QV_ResizableLabel.h"

QV_ResizableLabel::QV_ResizableLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName)
{
    setText (labelText, juce::dontSendNotification);
}

QV_ResizableLabel::~QV_ResizableLabel() = default;

void QV_ResizableLabel::setInputRestriction (bool shouldRestrict, int maxLength, const juce::String& allowedChars)
{
    // Only stored here: an editor already open keeps its limits, and the next one created takes
    // these.
    restrictInput = shouldRestrict;
    maximumLength = maxLength;
    allowedCharacters = allowedChars;
}

void QV_ResizableLabel::paint (juce::Graphics& g)
{
    ownLookAndFeel.drawLabel (g, *this);
}

juce::TextEditor* QV_ResizableLabel::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();

    if (restrictInput)
        textEditor->setInputRestrictions (maximumLength, allowedCharacters);

    return textEditor;
}
