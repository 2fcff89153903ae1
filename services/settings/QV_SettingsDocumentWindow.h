#pragma once

// The settings window: a top-level window titled "Settings" holding the
// settings panel, with only a close button in its title bar. The editor
// builds it hidden with itself and brings it up from the logo menu.

#include "services/settings/SettingsDialogs.h"
#include "services/settings/SettingsGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QV_PluginSettings;

namespace quorvia
{

class QV_SettingsDocumentWindow : public juce::DocumentWindow
{
public:
    /** editorWindow: the window the settings window is centred on and the
        restart message is shown over. With no dialogs given, the desktop's
        own (asynchronous) ones. */
    QV_SettingsDocumentWindow (juce::Component* editorWindow, QV_PluginSettings* settings,
                               std::unique_ptr<SettingsDialogs> dialogs = {});
    ~QV_SettingsDocumentWindow() override;

    static constexpr const char* windowTitle = "Settings";

    /** What the logo menu's "Settings" does: always on top, the settings
        panel as content, centred on the editor at the panel's size,
        visible. */
    void showSettings();

    /** The title bar's close button hides the window; nothing is stored. */
    void closeButtonPressed() override;

    SettingsGUI& getPanel() noexcept { return *panel; }

private:
    juce::Component* editorWindow;
    QV_PluginSettings* settings;
    std::unique_ptr<SettingsDialogs> dialogs;
    std::unique_ptr<SettingsGUI> panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_SettingsDocumentWindow)
};

} // namespace quorvia
