#include "services/desktop/AsyncFileChooser.h"

#include "services/desktop/FocusReturn.h"

namespace quorvia
{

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
}

void AsyncFileChooser::close()
{
    // Destroying JUCE's chooser closes its window and drops the callback.
    chooser.reset();
    waiting = false;
}

} // namespace quorvia
