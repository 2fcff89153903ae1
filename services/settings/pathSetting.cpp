#include "services/settings/pathSetting.h"

#include "lookandfeel/EmbeddedFonts.h"
#include "services/documents/FileNames.h"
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
                              if (safeThis == nullptr || ! folder.has_value() || *folder == juce::File())
                                  return;
                              // A name that is not UTF-8 cannot be kept in the settings document
                              // (which would no longer read back) nor named to JUCE.
                              const auto bytes = pathBytes (*folder);
                              if (! isUtf8 (bytes))
                              {
                                  safeThis->dialogs.warn ("Folder not used", "The name of\n" + juce::String (printableBytes (bytes))
                                                                                 + "\nis not UTF-8 text, which Subkarn cannot keep. Rename the folder and choose it again.");
                                  return;
                              }
                              // Kept as the settings store keeps folders: with the separator, so
                              // names joined to it later land inside the folder.
                              safeThis->setPath (juce::File::addTrailingSeparator (folder->getFullPathName()));
                          });
}

} // namespace quorvia
