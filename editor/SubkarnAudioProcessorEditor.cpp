#include "editor/SubkarnAudioProcessorEditor.h"

#include "editor/XEventQueue.h"
#include "lookandfeel/Palette.h"
#include "processor/SubkarnAudioProcessor.h"
#include "resources/SubkarnAssets.h"

using namespace subkarn::editor;

SubkarnAudioProcessorEditor::SubkarnAudioProcessorEditor (SubkarnAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    subkarn::assets::decodeAllPictures();
    window = std::make_unique<QV_Subkarn_Window> (processor);
    addAndMakeVisible (*window);
    window->setBounds (0, 0, nativeWidth, nativeHeight);

    setOpaque (true);
    // A click beside the canvas leaves the keyboard where it is; when the
    // host's window gets the keyboard and no control has it, it rests
    // where no ring is drawn.
    setMouseClickGrabsKeyboardFocus (false);
    // Tab goes round the pedal's controls only, never on to the buttons of
    // the window around it (JUCE's own in the Standalone application, which
    // show no ring).
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    keyboardRest = std::make_unique<KeyboardRest> (*window);
    addAndMakeVisible (*keyboardRest);
    corner = std::make_unique<quorvia::QV_ResizableCornerComponent> (this, &cornerConstrainer);
    corner->setDefaultSize (defaultWidth, defaultHeight);
    addAndMakeVisible (*corner);
    corner->setAlpha (0.0f);

    constrainer.setSizeLimits (minimumWidth, minimumHeight, frameMaximumWidth, frameMaximumHeight);
    cornerConstrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    cornerConstrainer.setFixedAspectRatio (aspectRatio());
    setConstrainer (&constrainer);

    // The size the user last closed any editor at, when that is kept: read
    // from a file anyone can edit, so one the resize corner could make (a
    // 40000 x 30000 window is gigabytes of pixels). Otherwise this
    // instance's own, which its state reader brought inside the same way or
    // a host's frame set: kept as it is, so a reopened editor never creeps.
    const auto& settings = *processor.settings;
    const auto size = settings.guiSizeSaved ? constrainEditorSize (settings.savedWidth, settings.savedHeight)
                                            : constrainFrameSize (processor.editorWidth, processor.editorHeight);
    setSize (size.width, size.height);

    startTimer (refreshIntervalMs);
}

SubkarnAudioProcessorEditor::~SubkarnAudioProcessorEditor()
{
    stopTimer();
    auto& settings = *processor.settings;
    if (settings.guiSizeSaved)
    {
        settings.savedWidth = getWidth();
        settings.savedHeight = getHeight();
        settings.save();
    }
    corner.reset();
    keyboardRest.reset();
    window.reset();
}

void SubkarnAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only what lies beside the canvas shows: the backdrop picture repeated
    // around it, every other copy mirrored, so each copy meets its
    // neighbour edge to edge without a seam.
    g.fillAll (quorvia::palette::backdrop);
    const auto backdrop = subkarn::assets::picture (subkarn::assets::Picture::backdrop);
    if (! backdrop.isValid())
        return;
    const auto placement = placeCanvas (getWidth(), getHeight());
    const auto canvas = placement.area();
    const auto s = placement.scale;
    // The canvas paints its own pixels; only its partly covered edge
    // pixels need what lies below them.
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::ceil (canvas.getX())), static_cast<int> (std::ceil (canvas.getY())),
        static_cast<int> (std::floor (canvas.getRight())), static_cast<int> (std::floor (canvas.getBottom()))));

    const auto before = [] (float space, float size) { return static_cast<int> (std::ceil (space / size)); };
    const int left = before (canvas.getX(), canvas.getWidth());
    const int right = before (static_cast<float> (getWidth()) - canvas.getRight(), canvas.getWidth());
    const int above = before (canvas.getY(), canvas.getHeight());
    const int below = before (static_cast<float> (getHeight()) - canvas.getBottom(), canvas.getHeight());
    for (int i = -left; i <= right; ++i)
        for (int j = -above; j <= below; ++j)
        {
            if (i == 0 && j == 0)
                continue;
            const bool flipX = (i % 2) != 0, flipY = (j % 2) != 0;
            const auto x = canvas.getX() + static_cast<float> (i + (flipX ? 1 : 0)) * canvas.getWidth();
            const auto y = canvas.getY() + static_cast<float> (j + (flipY ? 1 : 0)) * canvas.getHeight();
            g.drawImageTransformed (backdrop, juce::AffineTransform::scale (flipX ? -s : s, flipY ? -s : s).translated (x, y));
        }
}

void SubkarnAudioProcessorEditor::resized()
{
    if (window == nullptr || corner == nullptr)
        return;
    const auto placement = placeCanvas (getWidth(), getHeight());
    window->setTransform (juce::AffineTransform::scale (placement.scale)
                              .translated (static_cast<float> (placement.x), static_cast<float> (placement.y)));
    corner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);
    processor.editorWidth = getWidth();
    processor.editorHeight = getHeight();
}

void SubkarnAudioProcessorEditor::refreshFromProcessor()
{
    window->refreshFromProcessor();
}

void SubkarnAudioProcessorEditor::timerCallback()
{
    // Whatever loop the host runs us in (the CLAP bridge also does this on
    // its own, more often), X events Xlib is sitting on go out here.
    subkarn::handleEventsXlibHasQueued();
    refreshFromProcessor();
}
