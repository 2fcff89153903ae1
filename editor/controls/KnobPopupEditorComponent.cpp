/*
 * Only stores the host component, owner knob and font the knob passes in; the destructor drops any
 * look assigned to the field.
 */
#include "editor/controls/KnobPopupEditorComponent.h"

namespace quorvia
{
FilmStripKnob::KnobPopupEditorComponent::KnobPopupEditorComponent (juce::Component* hostComponent,
                                                                   FilmStripKnob& ownerKnob, juce::Font textFont)
    : parent (hostComponent), owner (ownerKnob), font (textFont)
{
}

FilmStripKnob::KnobPopupEditorComponent::~KnobPopupEditorComponent()
{
    setLookAndFeel (nullptr);
}
} // namespace quorvia
