#include "services/desktop/AsyncFileChooser.h"

#include "services/desktop/FocusReturn.h"

namespace quorvia
{

namespace
{
// JUCE's own dialog, shown where the desktop has no chooser of its own,
// opens with the keyboard on the dialog itself, so a name typed at once is
// lost. As in every save dialog, the name field takes it, its suggestion
// selected so that typing replaces it. The dialog stops taking the
// keyboard itself, or the window system's focus arriving later would take
// it back from the field. The field would keep Escape to itself: there it
// presses the dialog's cancel button, as anywhere else in the dialog.
void giveTheNameFieldTheKeyboard (juce::FileChooserDialogBox& box)
{
    juce::FileBrowserComponent* browser = nullptr;
    juce::Button* cancel = nullptr;
    std::function<void (juce::Component&)> look = [&] (juce::Component& parent) {
        for (auto* child : parent.getChildren())
        {
            if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (child))
                browser = b;
            else if (auto* button = dynamic_cast<juce::Button*> (child);
                     button != nullptr && button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)))
                cancel = button;
            look (*child);
        }
    };
    look (box);
    if (browser == nullptr)
        return;

    for (auto* child : browser->getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && ! field->isReadOnly())
        {
            juce::Component::SafePointer<juce::Button> safeCancel (cancel);
            field->onEscapeKey = [safeCancel] {
                if (safeCancel != nullptr)
                    safeCancel->triggerClick();
            };
            box.setWantsKeyboardFocus (false);
            field->setExplicitFocusOrder (1);
            field->grabKeyboardFocus();
            return;
        }
}
} // namespace

AsyncFileChooser::~AsyncFileChooser()
{
    close();
}

void AsyncFileChooser::open (const juce::String& title, const juce::File& initialLocation,
                             const juce::String& filePattern, int browserFlags,
                             std::function<void (std::optional<juce::File>)> whenChosen)
{
    if (waiting)
    {
        if (whenChosen)
            whenChosen (std::nullopt);
        return;
    }

    // The previous chooser (already answered) goes only now: deleting it
    // from inside its own callback would pull the object out from under JUCE.
    chooser = std::make_unique<juce::FileChooser> (title, initialLocation, filePattern, true);
    waiting = true;

    // The control that asked gets the keyboard back once the chooser closes.
    FocusReturn focus;
    focus.remember();

    chooser->launchAsync (browserFlags, [this, focus, whenChosen = std::move (whenChosen)] (const juce::FileChooser& fc) mutable {
        waiting = false;
        focus.restore();
        const auto result = fc.getResult();
        if (whenChosen)
            whenChosen (result == juce::File() ? std::nullopt : std::optional<juce::File> (result));
    });

    if ((browserFlags & juce::FileBrowserComponent::saveMode) != 0)
    {
        // JUCE's dialog is on the screen and modal from its launch.
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
            giveTheNameFieldTheKeyboard (*box);
    }
}

void AsyncFileChooser::close()
{
    // Destroying JUCE's chooser closes its window and drops the callback.
    chooser.reset();
    waiting = false;
}

} // namespace quorvia
