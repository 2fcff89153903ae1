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
    // It only shows the folder (the button changes it), so Tab passes it by.
    pathDisplay.setWantsKeyboardFocus (false);
    pathDisplay.setMouseClickGrabsKeyboardFocus (false);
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
    pathDisplay.setTooltip (path);
    showPath();
}

void pathSetting::showPath()
{
    // What the field leaves for text: its width less its border, its
    // indent and the edge JUCE keeps free on the right.
    const auto room = static_cast<float> (pathDisplay.getWidth() - pathDisplay.getBorder().getLeftAndRight()
                                          - pathDisplay.getLeftIndent() - 4);
    pathDisplay.setText (pathDisplay.getWidth() > 0 ? shortenedInTheMiddle (path, pathDisplay.getFont(), room) : path, true);
}

juce::String pathSetting::shortenedInTheMiddle (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    // The end names the folder, so it keeps the last folder's whole name
    // when that leaves a few characters for the beginning, else two thirds
    // of what fits.
    const juce::String dots ("...");
    const auto total = text.length();
    const auto lastName = text.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", true, false).length() + 1;
    const auto split = [&] (int keep) {
        const auto rest = keep - lastName;
        const auto head = rest >= 5 ? 5 + (rest - 5) / 2 : keep / 3;
        return text.substring (0, head) + dots + text.substring (total - (keep - head));
    };

    // The most characters that fit.
    int low = 0, high = total;
    while (low < high)
    {
        const auto keep = (low + high + 1) / 2;
        if (font.getStringWidthFloat (split (keep)) <= width)
            low = keep;
        else
            high = keep - 1;
    }
    return split (low);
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
    showPath();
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
