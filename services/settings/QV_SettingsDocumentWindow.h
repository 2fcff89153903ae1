#pragma once

// The settings window: a top-level window titled "Settings" holding the
// settings panel, with only a close button in its title bar. The editor
// builds it hidden with itself and brings it up from the logo menu.

#include "services/desktop/FocusReturn.h"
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
    static constexpr int tooltipDelayMs = 600;

    /** What the logo menu's "Settings" does: always on top, the settings
        panel as content, centred on the editor at the panel's size,
        visible. */
    void showSettings();

    /** The title bar's close button hides the window; nothing is stored.
        Escape does the same. */
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Once hidden, the control that opened the window (the logo menu) has
        the keyboard again. */
    void visibilityChanged() override;

    SettingsGUI& getPanel() noexcept { return *panel; }

private:
    juce::Component* editorWindow;
    QV_PluginSettings* settings;
    std::unique_ptr<SettingsDialogs> dialogs;
    std::unique_ptr<SettingsGUI> panel;
    FocusReturn focusReturn;
    // The folders' tooltips, only while the window is up: it lives as long
    // as the editor, and the tooltip window watches the pointer all the time.
    std::unique_ptr<juce::TooltipWindow> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_SettingsDocumentWindow)
};

} // namespace quorvia
