/*
 * Shows the desktop's preset dialogs without a modal loop. Each kind of question has its own
 * AsyncFileChooser or AsyncMessageBox, all created with the object, while the DesktopOpenReport is
 * made only when a folder is first revealed. A save goes through the chooser and then
 * withPatternExtension. The separate overwrite question is asked before whenChosen is called only
 * when that completion changed the name and the new name is an existing file.
 */
#include "services/presets/PresetDialogs.h"

#include "services/desktop/AsyncFileChooser.h"
#include "services/desktop/AsyncMessageBox.h"
#include "services/desktop/DesktopOpenReport.h"

namespace quorvia
{

NativePresetDialogs::NativePresetDialogs (juce::Component* associatedComponent)
    : associated (associatedComponent),
      chooser (std::make_unique<AsyncFileChooser>()),
      question (std::make_unique<AsyncMessageBox>()),
      overwriteQuestion (std::make_unique<AsyncMessageBox>()),
      warning (std::make_unique<AsyncMessageBox>())
{
}

NativePresetDialogs::~NativePresetDialogs() = default;

juce::File NativePresetDialogs::withPatternExtension (const juce::File& chosen, const juce::String& filePattern)
{
    // "*.qvp" -> ".qvp"; a pattern of several or none adds nothing.
    const auto extension = filePattern.substring (1);
    // Only a single plain extension is accepted: "*.qvp" gives ".qvp", while "*.*" (extension "*")
    // or "*.qvp;*.xml" fail the character test and leave chosen untouched.
    if (! filePattern.startsWith ("*.") || extension.length() < 2 || extension.substring (1).containsAnyOf (";,| *?."))
        return chosen;

    // "Bass" with ".qvp" becomes "Bass.qvp" in the same folder; an empty file, or one already
    // ending in the extension, comes back unchanged.
    if (chosen == juce::File() || chosen.hasFileExtension (extension))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + extension);
}

void NativePresetDialogs::chooseSaveFile (const juce::String& title, const juce::File& initialLocation,
                                          const juce::String& filePattern,
                                          std::function<void (std::optional<juce::File>)> whenChosen)
{
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    chooser->open (title, initialLocation, filePattern, flags,
                   [this, filePattern, whenChosen = std::move (whenChosen)] (std::optional<juce::File> chosen) {
                       // A cancelled chooser is passed straight on, so no extension or overwrite
                       // check runs.
                       if (! chosen.has_value())
                           return whenChosen (std::nullopt);

                       const auto file = withPatternExtension (*chosen, filePattern);

                       // The chooser warned about the name as typed; the name we completed
                       // may be an existing preset, which deserves the same question.
                       if (file == *chosen || ! file.exists())
                           return whenChosen (file);

                       // Cancelling here answers "nothing chosen", just as cancelling the chooser
                       // does.
                       overwriteQuestion->askOkCancel (
                           juce::MessageBoxIconType::WarningIcon, "File already exists",
                           "There's already a file called: " + file.getFullPathName()
                               + "\n\nAre you sure you want to overwrite it?",
                           associated, [file, whenChosen] (bool overwrite) { whenChosen (overwrite ? std::optional<juce::File> (file) : std::nullopt); },
                           "Overwrite");
                   });
}

void NativePresetDialogs::confirm (const juce::String& title, const juce::String& message,
                                   std::function<void (bool)> whenAnswered)
{
    question->askOkCancel (juce::MessageBoxIconType::QuestionIcon, title, message, associated, std::move (whenAnswered));
}

void NativePresetDialogs::revealFolder (const juce::File& folder)
{
    // A desktop without an opener, or whose opener fails, says so.
    if (desktop == nullptr)
        desktop = std::make_unique<DesktopOpenReport> (associated);
    desktop->revealFolder ("the presets folder", folder);
}

void NativePresetDialogs::warn (const juce::String& title, const juce::String& message)
{
    // No callback is handed over, so the caller goes on at once and nothing waits for the box to
    // be closed.
    warning->tell (juce::MessageBoxIconType::WarningIcon, title, message, associated);
}

} // namespace quorvia
