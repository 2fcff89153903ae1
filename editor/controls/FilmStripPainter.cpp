/*
 * Selects one frame of a film strip from a 0 to 1 proportion and draws it stretched into a
 * destination rectangle; the geometry helpers turn the proportion into a frame index and the index
 * into that frame's source area.
 */
#include "editor/controls/FilmStripPainter.h"

#include "editor/controls/ControlGeometry.h"

namespace quorvia
{
void paintFilmStripFrame (juce::Graphics& g, const juce::Image& strip, juce::Rectangle<int> frameSize,
                          int frameCount, bool horizontal, double proportion, juce::Rectangle<int> destination)
{
    // An invalid image or an empty frame size draws nothing, so a strip that failed to load leaves
    // the area blank.
    if (! strip.isValid() || frameSize.isEmpty())
        return;

    const auto index = geometry::filmStripFrameIndex (proportion, frameCount);
    const auto source = geometry::filmStripSourceArea (index, frameSize, horizontal);

    // The final false draws the frame in its own colours and alpha rather than filling its alpha
    // with the current brush.
    g.drawImage (strip,
                 destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight(),
                 false);
}
} // namespace quorvia
