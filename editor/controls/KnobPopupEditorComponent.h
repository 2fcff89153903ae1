#pragma once

#include "editor/controls/FilmStripKnob.h"

namespace quorvia
{
// The field in which a value is typed after Shift + double-click on a
// film-strip knob. The knob configures it and reacts to its keys.
class FilmStripKnob::KnobPopupEditorComponent : public juce::TextEditor
{
public:
    KnobPopupEditorComponent (juce::Component* hostComponent, FilmStripKnob& ownerKnob, juce::Font textFont);
    ~KnobPopupEditorComponent() override;

    juce::Component* const parent;
    FilmStripKnob& owner;
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobPopupEditorComponent)
};
} // namespace quorvia
