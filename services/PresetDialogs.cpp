/*
 * Implements the dialogs with JUCE's native modal boxes: a save chooser that asks before
 * overwriting and returns nothing on cancel, an OK/Cancel question that is true only for OK, and
 * the system file browser for a folder.
 */
#include "services/PresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{

std::optional<juce::File> NativePresetDialogs::chooseSaveFile (const juce::String& title, const juce::File& initialLocation,
                                                               const juce::String& filePattern)
{
    juce::FileChooser chooser (title, initialLocation, filePattern, true);
    if (! chooser.browseForFileToSave (true))
        return std::nullopt;
    return chooser.getResult();
}

bool NativePresetDialogs::confirm (const juce::String& title, const juce::String& message)
{
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message);
}

void NativePresetDialogs::revealFolder (const juce::File& folder)
{
    folder.revealToUser();
}

} // namespace quorvia
