#pragma once

#include "tests/support/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace subkarn::test
{
// Sets a knob up as the editor window does: vertical drag, no text box,
// normalised range, double-click and Alt-click back to the default.
inline void configureLikeTheWindow (juce::Slider& knob, juce::AudioProcessorParameter& parameter)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setDoubleClickReturnValue (true, static_cast<double> (parameter.getDefaultValue()),
                                    juce::ModifierKeys::altModifier);
}

// Records what a slider tells its listeners, as the window would hear it.
struct GestureLog : juce::Slider::Listener
{
    int starts = 0, changes = 0, ends = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    void sliderDragStarted (juce::Slider*) override { ++starts; }
    void sliderDragEnded (juce::Slider*) override { ++ends; }
    void clear() { starts = changes = ends = 0; }
};
} // namespace subkarn::test
