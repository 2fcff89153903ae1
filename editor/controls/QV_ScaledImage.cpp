/*
 * A component that paints an image scaled about its top-left corner and, only while its drag mode
 * is on, is moved by the mouse and nudged by keys through its own key listener. Outside that mode
 * the mouse handlers do nothing and keys pass on.
 */
#include "editor/controls/QV_ScaledImage.h"

namespace quorvia
{
QV_ScaledImage::QV_ScaledImage()
{
    addKeyListener (this);
    setMouseClickGrabsKeyboardFocus (false);
}

QV_ScaledImage::~QV_ScaledImage()
{
    removeKeyListener (this);
}

void QV_ScaledImage::setImage (juce::Image newImage)
{
    image = std::move (newImage);
    repaint();
}

void QV_ScaledImage::setScale (float newScale)
{
    scale = newScale;
    repaint();
}

void QV_ScaledImage::setDragMode (bool shouldMove)
{
    dragMode.setOn (shouldMove);
    // Only a picture being moved takes the keyboard (for the arrow nudges);
    // otherwise a click on it leaves the keyboard where it is.
    setWantsKeyboardFocus (shouldMove);
    setMouseClickGrabsKeyboardFocus (shouldMove);
}

void QV_ScaledImage::mouseDown (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
        dragMode.startDragging (*this, e);
}

void QV_ScaledImage::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode.isOn())
        dragMode.drag (*this, e);
}

void QV_ScaledImage::mouseUp (const juce::MouseEvent& e)
{
    // The release counts as a final drag step.
    if (dragMode.isOn())
        dragMode.drag (*this, e);
}

void QV_ScaledImage::paint (juce::Graphics& g)
{
    // Only the drawing is scaled, not the component's bounds, so what falls outside them is
    // clipped; an invalid image paints nothing.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (scale), false);
}

bool QV_ScaledImage::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return dragMode.isOn() && LayoutDragMode::nudge (*this, key);
}
} // namespace quorvia
