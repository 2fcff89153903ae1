#pragma once

// The preset menu of the top bar: a ComboBox without items of its own
// whose popup lists the presets folder as a tree (QV_PresetLibrary builds
// it) and whose text is the loaded preset's name, "*" included. Choosing
// an entry loads it at once; the text only ever shows what was loaded.

#include "services/presets/QV_PresetLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QV_PluginSettings;

namespace quorvia
{

class QV_PresetMenu : public juce::ComboBox
{
public:
    /** With the desktop's dialogs (asynchronous file chooser and alert
        boxes, centred on this menu). */
    QV_PresetMenu (PresetTarget& processor, QV_PluginSettings& settings);
    /** With other dialogs (tests). */
    QV_PresetMenu (PresetTarget& processor, QV_PluginSettings& settings,
                   std::unique_ptr<PresetDialogs> dialogs);
    ~QV_PresetMenu() override;

    static constexpr const char* componentName = "presetMenu";
    static constexpr int itemHeight = 40;

    //==========================================================================
    // The menu.

    /** Lists the folder from now on (after the window is built, after a
        save and after a delete). */
    void rebuild (const juce::String& folder) { library.rebuild (folder); }

    /** Shows the processor's loaded preset again if it changed (the
        window's 50 ms refresh). */
    void refresh() { library.refresh(); }

    /** The popup of the presets tree, shown asynchronously. */
    void showPopup() override;

    /** Space opens the popup, as Return does. */
    bool keyPressed (const juce::KeyPress&) override;

    /** The popup's answer: an id loads that preset, -1 opens the presets
        folder, 0 (dismissed) does nothing. */
    void menuItemChosen (int result);

    //==========================================================================
    // The preset bar's actions.

    void previousPreset() { library.previousPreset(); }
    void nextPreset() { library.nextPreset(); }
    void savePreset() { library.savePreset(); }
    void deletePreset() { library.deletePreset(); }
    void resetPreset() { library.resetPreset(); }
    void randomizeParameters() { library.randomizeParameters(); }

    /** Runs the action of a preset bar button, told apart by its component
        name ("prevButton", "nextButton", "saveButton", "delButton",
        "randButton", "resetButton"). False for any other button, so the
        window's buttonClicked can go on with its own. */
    bool handlePresetButton (const juce::Button& button);

    /** The user changed the sound from the window: "*" after the name. */
    void soundEdited() { library.soundEdited(); }

    QV_PresetLibrary& getLibrary() noexcept { return library; }

    //==========================================================================
    int maxColumns = 1;
    bool popUpwards = false;
    juce::Component* popupTarget = this;

private:
    juce::PopupMenu::Options popupOptions();

    std::unique_ptr<PresetDialogs> dialogs;
    QV_PresetLibrary library;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_PresetMenu)
};

} // namespace quorvia
