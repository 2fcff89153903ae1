#include "editor/SubkarnAudioProcessorEditor.h"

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

    corner = std::make_unique<quorvia::QV_ResizableCornerComponent> (this, &constrainer);
    corner->setDefaultSize (defaultWidth, defaultHeight);
    addAndMakeVisible (*corner);
    corner->setAlpha (0.0f);

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    constrainer.setFixedAspectRatio (aspectRatio());
    setConstrainer (&constrainer);

    // The size the user last closed any editor at, when that is kept;
    // otherwise this instance's own (saved with the host's project). Both
    // come from files anyone can edit: a size the editor cannot have would
    // reach the host before any constrainer sees it (a 40000 x 30000 window
    // is gigabytes of pixels).
    const auto& settings = *processor.settings;
    const auto size = settings.guiSizeSaved ? constrainEditorSize (settings.savedWidth, settings.savedHeight)
                                            : constrainEditorSize (processor.editorWidth, processor.editorHeight);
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
    window.reset();
}

void SubkarnAudioProcessorEditor::paint (juce::Graphics&)
{
    // The window covers everything.
}

void SubkarnAudioProcessorEditor::resized()
{
    if (window == nullptr || corner == nullptr)
        return;
    const auto scale = scaleForEditorWidth (getWidth());
    window->setTransform (juce::AffineTransform::scale (scale));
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
    refreshFromProcessor();
}
