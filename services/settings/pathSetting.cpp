#include "services/settings/pathSetting.h"

#include "lookandfeel/EmbeddedFonts.h"
#include "services/settings/SettingsLook.h"

namespace quorvia
{

pathSetting::pathSetting (const juce::String& captionText, const juce::String& initialPath, SettingsDialogs& dialogsToUse)
    : dialogs (dialogsToUse)
{
    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (fonts::bold (15.0f));
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setColour (juce::Label::textColourId, juce::Colours::white);
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setEditable (false, false, false);
    addAndMakeVisible (caption);

    pathDisplay.setMultiLine (false);
    pathDisplay.setReadOnly (true);
    pathDisplay.setCaretVisible (false);
    pathDisplay.setFont (fonts::regular (15.0f));
    settingsLook::styleField (pathDisplay);
    addAndMakeVisible (pathDisplay);

    settingsLook::styleButton (browseButton);
    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    setPath (initialPath);
    setSize (rowWidth, rowHeight);
}

pathSetting::~pathSetting()
{
    browseButton.removeListener (this);
}

void pathSetting::setPath (const juce::String& newPath)
{
    path = newPath;
    pathDisplay.setText (path, true);
}

void pathSetting::paint (juce::Graphics& g)
{
    g.fillAll (settingsLook::panelColour);
}

void pathSetting::resized()
{
    caption.setBounds (8, 8, 64, 24);
    pathDisplay.setBounds (80, 8, 240, 24);
    browseButton.setBounds (336, 8, 31, 24);
}

void pathSetting::buttonClicked (juce::Button* button)
{
    if (button != &browseButton)
        return;

    dialogs.chooseFolder ("Select new path...", juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                          [safeThis = SafePointer<pathSetting> (this)] (std::optional<juce::File> folder) {
                              // Kept as the settings store keeps folders: with the separator, so
                              // names joined to it later land inside the folder.
                              if (safeThis != nullptr && folder.has_value() && *folder != juce::File())
                                  safeThis->setPath (juce::File::addTrailingSeparator (folder->getFullPathName()));
                          });
}

} // namespace quorvia
