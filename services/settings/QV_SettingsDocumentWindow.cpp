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
    // The keyboard belongs to the controls: when the window gets it from
    // the desktop, its first control (or the one that had it) takes it, so
    // Tab, Space and the ring work at once.
    setWantsKeyboardFocus (false);
    setContentNonOwned (panel.get(), true);
    setVisible (false);
}

QV_SettingsDocumentWindow::~QV_SettingsDocumentWindow()
{
    tooltips.reset();
    clearContentComponent();
}

void QV_SettingsDocumentWindow::showSettings()
{
    if (! isParentOf (juce::Component::getCurrentlyFocusedComponent()))
        focusReturn.remember();
    setAlwaysOnTop (true);
    setContentNonOwned (panel.get(), true);

    if (editorWindow != nullptr && editorWindow->isShowing())
        centreAroundComponent (editorWindow, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());

    if (tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
    setVisible (true);
    toFront (true);
}

void QV_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}

bool QV_SettingsDocumentWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! key.getModifiers().isAnyModifierKeyDown())
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed (key);
}

void QV_SettingsDocumentWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    if (isVisible())
        return;
    tooltips.reset();
    focusReturn.restore();
}

} // namespace quorvia
