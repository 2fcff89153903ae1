#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic the controls' pictures depend on, kept free of components
// so that it can be checked case by case without a window.
namespace quorvia::geometry
{
// Size of one frame of a film strip whose frames are stacked vertically (or
// laid side by side). No image, or no frames, gives an empty frame.
juce::Rectangle<int> filmStripFrameSize (int imageWidth, int imageHeight, int frameCount, bool horizontal) noexcept;

// Frame shown for a slider proportion 0 … 1: the proportion is scaled to
// the last frame and truncated, so only the very end shows the last frame.
int filmStripFrameIndex (double proportion, int frameCount) noexcept;

// Where frame `index` lies inside the strip.
juce::Rectangle<int> filmStripSourceArea (int index, juce::Rectangle<int> frameSize, bool horizontal) noexcept;

// The colour knob's inner disc: concentric with the knob, its diameter
// proportional to the value (nothing at 0, the whole knob at 1).
juce::Rectangle<float> colourKnobInnerDisc (juce::Rectangle<float> knob, float proportion) noexcept;

// Content size of a value or help bubble: the text plus a margin, and a
// height of 1.6 lines.
juce::Rectangle<int> bubbleContentSize (int textWidth, float fontHeight) noexcept;

// The typed-value editor sits centred above the knob, in the knob's parent.
juce::Rectangle<int> valueEditorBounds (juce::Rectangle<int> knobInParent, int textWidth, float fontHeight) noexcept;
} // namespace quorvia::geometry
