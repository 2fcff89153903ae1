#include "services/presets/QV_PresetMenu.h"

#include "lookandfeel/ButtonKeys.h"

namespace quorvia
{

QV_PresetMenu::QV_PresetMenu (PresetTarget& processor, QV_PluginSettings& settings)
    : QV_PresetMenu (processor, settings, nullptr)
{
}

QV_PresetMenu::QV_PresetMenu (PresetTarget& processor, QV_PluginSettings& settings,
                              std::unique_ptr<PresetDialogs> dialogsToUse)
    : juce::ComboBox (componentName),
      dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : std::make_unique<NativePresetDialogs> (this)),
      library (processor, settings, *dialogs)
{
    setComponentID (componentName);

    // The library decides what is shown; the ComboBox only shows it. No
    // listener hears of it: the text follows a load, it never causes one.
    library.onTextChanged = [this] (const juce::String& text) { setText (text, juce::dontSendNotification); };
    library.refresh();
}

QV_PresetMenu::~QV_PresetMenu()
{
    library.onTextChanged = nullptr;
}

juce::PopupMenu::Options QV_PresetMenu::popupOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (popupTarget)
        .withMinimumWidth (getWidth())
        .withMaximumNumColumns (maxColumns)
        .withStandardItemHeight (itemHeight)
        .withPreferredPopupDirection (popUpwards ? juce::PopupMenu::Options::PopupDirection::upwards
                                                 : juce::PopupMenu::Options::PopupDirection::downwards);
}

bool QV_PresetMenu::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && buttonKeys::presses (key))
    {
        // Return is the key JUCE opens the popup with (once, and after any
        // other popup has closed).
        return juce::ComboBox::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    return juce::ComboBox::keyPressed (key);
}

void QV_PresetMenu::showPopup()
{
    auto popup = library.buildPopup();
    popup.setLookAndFeel (&getLookAndFeel());

    // The menu may be gone (the editor closed) before the popup answers.
    popup.showMenuAsync (popupOptions(), [safeThis = SafePointer<QV_PresetMenu> (this)] (int result) {
        if (safeThis != nullptr)
            safeThis->menuItemChosen (result);
    });
}

void QV_PresetMenu::menuItemChosen (int result)
{
    hidePopup();
    library.menuItemChosen (result);
}

bool QV_PresetMenu::handlePresetButton (const juce::Button& button)
{
    const auto name = button.getName();

    if (name == "prevButton")
        previousPreset();
    else if (name == "nextButton")
        nextPreset();
    else if (name == "saveButton")
        savePreset();
    else if (name == "delButton")
        deletePreset();
    else if (name == "randButton")
        randomizeParameters();
    else if (name == "resetButton")
        resetPreset();
    else
        return false;

    return true;
}

} // namespace quorvia
