#include "editor/controls/QV_Animation.h"

#include "editor/controls/ControlGeometry.h"
#include "editor/controls/FilmStripPainter.h"

QV_Animation::QV_Animation (juce::Image strip, int numFrames)
    : frameCount (numFrames), filmStrip (std::move (strip))
{
    // Nothing but the picture: a slider's value box would sit on top of it.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    frameSize = quorvia::geometry::filmStripFrameSize (filmStrip.getWidth(), filmStrip.getHeight(),
                                                       frameCount, horizontalStrip);
    addKeyListener (this);
    setMouseClickGrabsKeyboardFocus (false);
}

QV_Animation::~QV_Animation()
{
    removeKeyListener (this);
}

void QV_Animation::setDragMode (bool shouldMove)
{
    dragMode.setOn (shouldMove);
    // Only a picture being moved takes the keyboard (for the arrow nudges);
    // otherwise a click on it leaves the keyboard where it is.
    setWantsKeyboardFocus (shouldMove);
    setMouseClickGrabsKeyboardFocus (shouldMove);
}

void QV_Animation::mouseEnter (const juce::MouseEvent&)
{
    dragMode.keepInsideParent (*this);
}

void QV_Animation::mouseDown (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
        dragMode.startDragging (*this, e);
}

void QV_Animation::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
        dragMode.drag (*this, e);
}

void QV_Animation::mouseUp (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
        dragMode.drag (*this, e);
}

void QV_Animation::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}

void QV_Animation::paint (juce::Graphics& g)
{
    quorvia::paintFilmStripFrame (g, filmStrip, frameSize, frameCount, horizontalStrip,
                                  valueToProportionOfLength (getValue()), getLocalBounds());
}

bool QV_Animation::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return dragMode.isOn() && quorvia::LayoutDragMode::nudge (*this, key);
}
