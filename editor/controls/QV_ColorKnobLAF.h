#pragma once

#include "lookandfeel/SharedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{
// The colour knob's own look: a disc in the body colour with a concentric
// disc in the fill colour whose diameter follows the value. Its menus and
// bubbles take the shapes of the window's, in colours of their own (a
// greener panel, a warmer light) and with JUCE's classic menu items.
class QV_ColorKnobLAF : public SharedLookAndFeel
{
public:
    QV_ColorKnobLAF();
    ~QV_ColorKnobLAF() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_ColorKnobLAF)
};
} // namespace quorvia
