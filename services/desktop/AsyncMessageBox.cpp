#include "services/desktop/AsyncMessageBox.h"

#include "services/desktop/FocusReturn.h"

namespace quorvia
{

AsyncMessageBox::~AsyncMessageBox()
{
    close();
}

void AsyncMessageBox::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message, juce::Component* associated,
                                   std::function<void (bool)> whenAnswered, const juce::String& okText)
{
    auto answer = [whenAnswered] (int result) {
        if (whenAnswered)
            whenAnswered (result == 1);
    };

    if (! show (icon, title, message, { okText, "Cancel" }, associated, answer))
        answer (0);
}

void AsyncMessageBox::tell (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            juce::Component* associated, std::function<void()> whenClosed)
{
    show (icon, title, message, { "OK" }, associated, [whenClosed] (int) {
        if (whenClosed)
            whenClosed();
    });
}

bool AsyncMessageBox::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const juce::StringArray& buttons, juce::Component* associated,
                            std::function<void (int)> whenClosed)
{
    if (window != nullptr)
        return false;

    // What JUCE's own asynchronous message boxes do: the default look's
    // alert window, in front of any always-on-top window (a host's plug-in
    // windows often are), centred on the editor the component lies in. Buttons answer 1 for the
    // first of two and 0 for the last (Escape).
    auto* centreOn = associated != nullptr ? associated->getTopLevelComponent() : nullptr;
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        title, message, buttons[0], buttons[1], {}, icon, buttons.size(), centreOn);
    window = box;

    // The control that asked gets the keyboard back once the box closes.
    FocusReturn focus;
    focus.remember();

    std::weak_ptr<bool> owner = alive;
    box->enterModalState (true, juce::ModalCallbackFunction::create ([owner, whenClosed, focus] (int result) mutable {
                              if (owner.lock() == nullptr)
                                  return;
                              focus.restore();
                              if (whenClosed)
                                  whenClosed (result);
                          }),
                          true);
    return true;
}

void AsyncMessageBox::close()
{
    // Deleting it ends the modal state with a result of 0 later on; a
    // fresh token makes sure that result reaches no one.
    if (auto* box = window.getComponent())
    {
        alive = std::make_shared<bool> (true);
        delete box;
    }
}

} // namespace quorvia
