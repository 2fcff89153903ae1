#include "services/settings/QV_SettingsDocumentWindow.h"

#include "lookandfeel/Palette.h"

namespace quorvia
{

QV_SettingsDocumentWindow::QV_SettingsDocumentWindow (juce::Component* editor, QV_PluginSettings* settingsToUse,
                                                      std::unique_ptr<SettingsDialogs> dialogsToUse)
    : juce::DocumentWindow (windowTitle, quorvia::palette::settingsFrame, juce::DocumentWindow::closeButton, true),
      editorWindow (editor),
      settings (settingsToUse),
      dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : std::make_unique<NativeSettingsDialogs> (editor)),
      panel (std::make_unique<SettingsGUI> (settings, *dialogs))
{
    setName (windowTitle);
    // JUCE's own title bar: the same on every desktop, and there whether or
    // not a window manager runs.
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentNonOwned (panel.get(), true);
    setVisible (false);
}

QV_SettingsDocumentWindow::~QV_SettingsDocumentWindow()
{
    clearContentComponent();
}

void QV_SettingsDocumentWindow::showSettings()
{
    setAlwaysOnTop (true);
    setContentNonOwned (panel.get(), true);

    if (editorWindow != nullptr && editorWindow->isShowing())
        centreAroundComponent (editorWindow, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());

    setVisible (true);
    toFront (true);
}

void QV_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}

} // namespace quorvia
