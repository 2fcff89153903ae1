#pragma once

// The settings panel: the four shared folders and three preferences of the
// settings store, "Save" to write them and "Cancel" to leave them. The
// store changes only on "Save"; the user is then asked to restart the host
// (or the application, when Subkarn runs on its own), because what was
// derived from the old values stays as it was. Tab reaches every control,
// a ring shows which has the keyboard, and Space or Return presses it.

#include "services/settings/SettingsDialogs.h"
#include "services/settings/pathSetting.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QV_PluginSettings;

namespace quorvia
{

class SettingsGUI : public juce::Component, public juce::Button::Listener, private juce::FocusChangeListener
{
public:
    SettingsGUI (QV_PluginSettings* settings, SettingsDialogs& dialogs);
    ~SettingsGUI() override;

    static constexpr int panelWidth = 400;
    static constexpr int panelHeight = 300;

    static constexpr const char* restartTitle = "Subkarn";
    static constexpr const char* restartMessage = "Please, restart your DAW to apply the new saved settings.";
    static constexpr const char* restartNote = "(Please restart the plugin after saving)";
    // The same, when Subkarn runs as its own application: there is no DAW.
    static constexpr const char* standaloneRestartMessage = "Please, restart Subkarn to apply the new saved settings.";
    static constexpr const char* standaloneRestartNote = "(Please restart Subkarn after saving)";
    static constexpr const char* notSavedTitle = "Settings not saved";
    static constexpr const char* notSavedMessage = "Subkarn could not write its settings to";

    /** Whether the texts ask to restart Subkarn itself rather than the
        host; set at construction from how Subkarn was started. */
    void setRunsStandalone (bool standalone);
    bool runsStandalone() const noexcept { return standaloneApp; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** "Save" stores and writes everything, hides the window and asks for a
        restart; "Cancel" hides the window. */
    void buttonClicked (juce::Button*) override;

    juce::Label heading, noteLabel;
    pathSetting settingsRow, presetsRow, samplesRow, irRow;
    juce::ToggleButton legacySwitch { "Use Legacy Parameters" };
    juce::ToggleButton newsSwitch { "Disable Newsfeed" };
    juce::ToggleButton sizeSwitch { "Save GUI Size" };
    juce::TextButton saveButton { "Save" };
    juce::TextButton cancelButton { "Cancel" };

private:
    void save();
    void hideWindow();
    void globalFocusChanged (juce::Component*) override;

    bool standaloneApp = false;
    QV_PluginSettings* settings;
    SettingsDialogs& dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsGUI)
};

} // namespace quorvia
