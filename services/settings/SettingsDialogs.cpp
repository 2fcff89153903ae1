/*
 * Implements the settings dialogs on top of the asynchronous file chooser and message box. Each
 * call starts a dialog and returns at once, and answers arrive later through the callback. Both
 * kinds of message are shown over the component given at construction, which may be null.
 */
#include "services/settings/SettingsDialogs.h"

#include "services/desktop/AsyncFileChooser.h"
#include "services/desktop/AsyncMessageBox.h"

namespace quorvia
{

NativeSettingsDialogs::NativeSettingsDialogs (juce::Component* associatedComponent)
    : associated (associatedComponent),
      chooser (std::make_unique<AsyncFileChooser>()),
      message (std::make_unique<AsyncMessageBox>())
{
}

NativeSettingsDialogs::~NativeSettingsDialogs() = default;

void NativeSettingsDialogs::chooseFolder (const juce::String& title, const juce::File& initialLocation,
                                          std::function<void (std::optional<juce::File>)> whenChosen)
{
    chooser->open (title, initialLocation, {},
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                   std::move (whenChosen));
}

void NativeSettingsDialogs::tell (const juce::String& title, const juce::String& text)
{
    message->tell (juce::MessageBoxIconType::InfoIcon, title, text, associated);
}

void NativeSettingsDialogs::warn (const juce::String& title, const juce::String& text)
{
    // This differs from tell only in its warning icon. Both pass the same associated component.
    message->tell (juce::MessageBoxIconType::WarningIcon, title, text, associated);
}

} // namespace quorvia
