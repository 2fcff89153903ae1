/*
 * Builds the settings panel from a settings store that may be null, seeding four folder rows and
 * three switches from it. Only Save copies them back and writes the store. A failed write keeps
 * the window open and warns with the file's path. A successful write hides the enclosing window
 * and then shows the restart message. The panel also listens to desktop focus changes to redraw
 * its focus ring, and presses its focused button on Space or Return.
 */
#include "services/settings/SettingsGUI.h"

#include "lookandfeel/ButtonKeys.h"
#include "lookandfeel/ControlMarks.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "services/documents/DocumentFiles.h"
#include "services/settings/QV_PluginSettings.h"
#include "services/settings/SettingsLook.h"

namespace quorvia
{
namespace
{
// Reads a string member through a member pointer. A null store gives an empty string, so the panel
// still builds without a store.
juce::String stored (const QV_PluginSettings* settings, juce::String QV_PluginSettings::*member)
{
    return settings != nullptr ? settings->*member : juce::String();
}

// The bool overload: a null store reads as false, so every switch then starts off.
bool stored (const QV_PluginSettings* settings, bool QV_PluginSettings::*member)
{
    return settings != nullptr && settings->*member;
}

void setUpHeading (juce::Label& label, const juce::String& text, const juce::Font& font)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, settingsLook::textColour);
    // Neither a single nor a double click turns a heading into a text editor.
    label.setEditable (false, false, false);
}
} // namespace

// The store is read only here, through the helpers above. Rows are built in the initialiser list
// because pathSetting takes its caption, path and dialogs at construction.
SettingsGUI::SettingsGUI (QV_PluginSettings* settingsToUse, SettingsDialogs& dialogsToUse)
    : settingsRow ("Settings:", stored (settingsToUse, &QV_PluginSettings::settingsPath), dialogsToUse),
      presetsRow ("Presets:", stored (settingsToUse, &QV_PluginSettings::presetsPath), dialogsToUse),
      samplesRow ("Samples:", stored (settingsToUse, &QV_PluginSettings::samplesPath), dialogsToUse),
      irRow ("IR:", stored (settingsToUse, &QV_PluginSettings::irFilesPath), dialogsToUse),
      settings (settingsToUse),
      dialogs (dialogsToUse)
{
    setName ("settingsPanel");

    setUpHeading (heading, "PATHS", fonts::bold (15.0f));
    heading.setName ("headingLabel");
    // Starts with the plugin text; setRunsStandalone below replaces it when running as a
    // standalone app.
    setUpHeading (noteLabel, restartNote, fonts::regular (14.0f));
    noteLabel.setName ("noteLabel");
    noteLabel.setColour (juce::Label::textColourId, settingsLook::textColour.withAlpha (0.7f));
    addAndMakeVisible (heading);
    addAndMakeVisible (noteLabel);

    for (auto* row : { &settingsRow, &presetsRow, &samplesRow, &irRow })
        addAndMakeVisible (row);

    legacySwitch.setToggleState (stored (settings, &QV_PluginSettings::usingLegacyParameters), juce::dontSendNotification);
    newsSwitch.setToggleState (stored (settings, &QV_PluginSettings::newsfeedDisabled), juce::dontSendNotification);
    sizeSwitch.setToggleState (stored (settings, &QV_PluginSettings::guiSizeSaved), juce::dontSendNotification);
    legacySwitch.setName ("legacySwitch");
    newsSwitch.setName ("newsSwitch");
    sizeSwitch.setName ("sizeSwitch");
    for (auto* toggle : { &legacySwitch, &newsSwitch, &sizeSwitch })
    {
        settingsLook::styleSwitch (*toggle);
        addAndMakeVisible (toggle);
    }

    saveButton.setName ("saveButton");
    cancelButton.setName ("cancelButton");
    for (auto* button : { &saveButton, &cancelButton })
    {
        settingsLook::styleButton (*button);
        // The panel is the listener for both buttons, and the destructor removes it again.
        button->addListener (this);
        addAndMakeVisible (button);
    }

    setSize (panelWidth, panelHeight);
    setRunsStandalone (juce::JUCEApplicationBase::isStandaloneApp());
    // Registered so that globalFocusChanged repaints the ring. It is removed in the destructor so
    // the desktop stops calling a destroyed panel.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SettingsGUI::~SettingsGUI()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    saveButton.removeListener (this);
    cancelButton.removeListener (this);
}

void SettingsGUI::setRunsStandalone (bool standalone)
{
    standaloneApp = standalone;
    // Swaps only the note. The restart message is chosen from standaloneApp when Save succeeds.
    noteLabel.setText (standalone ? standaloneRestartNote : restartNote, juce::dontSendNotification);
}

void SettingsGUI::paint (juce::Graphics& g)
{
    g.fillAll (settingsLook::panelColour);
}

void SettingsGUI::paintOverChildren (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Nothing is drawn when focus lies outside this panel or on a control that is not showing, as
    // after the window hides.
    if (focused == nullptr || ! isParentOf (focused) || ! focused->isShowing())
        return;
    // Round the control, not over it: these are drawn at the window's own
    // size, where a thin ring just outside reads best.
    const auto area = getLocalArea (focused, focused->getLocalBounds()).toFloat().expanded (3.0f);
    // The area grows by 3px on each side, so an 80x24 button gets an 86x30 capsule with a 2px
    // stroke.
    marks::drawFocusRing (g, area, marks::RingShape::capsule, 2.0f);
}

void SettingsGUI::globalFocusChanged (juce::Component*)
{
    // Repaints the whole panel on any focus change anywhere, so the old ring is erased and the new
    // one drawn.
    repaint();
}

bool SettingsGUI::keyPressed (const juce::KeyPress& key)
{
    // JUCE's buttons take Return; Space presses them too, as on every
    // desktop.
    auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());
    // Keys that are not for an enabled button of this panel return false, so they go on to the
    // window, which closes on Escape.
    if (button != nullptr && isParentOf (button) && button->isEnabled() && buttonKeys::presses (key))
    {
        button->triggerClick();
        return true;
    }
    return false;
}

void SettingsGUI::resized()
{
    // Fixed layout for 400x300: rows every 30px from y=50 (50, 80, 110, 140), switches at y=190
    // and y=220, and buttons at y=260.
    const auto w = getWidth();
    heading.setBounds (0, 10, w, 15);
    noteLabel.setBounds (0, 25, w, 15);
    settingsRow.setBounds (0, 50, pathSetting::rowWidth, pathSetting::rowHeight);
    presetsRow.setBounds (0, 80, pathSetting::rowWidth, pathSetting::rowHeight);
    samplesRow.setBounds (0, 110, pathSetting::rowWidth, pathSetting::rowHeight);
    irRow.setBounds (0, 140, pathSetting::rowWidth, pathSetting::rowHeight);
    legacySwitch.setBounds (10, 190, 200, 20);
    newsSwitch.setBounds (10, 220, 200, 20);
    // Shares the newsSwitch row, starting halfway across: x=200 at the 400px width.
    sizeSwitch.setBounds (w / 2, 220, 150, 20);
    saveButton.setBounds (110, 260, 80, 24);
    // Cancel starts 90px after Save's left edge, which leaves a 10px gap after Save's 80px width
    // (Save ends at 190, Cancel starts at 200).
    cancelButton.setBounds (saveButton.getX() + 90, 260, 80, 24);
}

void SettingsGUI::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &cancelButton)
        hideWindow(); // the rows keep the user's choices; nothing is stored
}

void SettingsGUI::save()
{
    if (settings != nullptr)
    {
        // All seven values go into the store before writing, so the store holds the user's choices
        // even when the write fails.
        settings->settingsPath = settingsRow.getPath();
        settings->presetsPath = presetsRow.getPath();
        settings->samplesPath = samplesRow.getPath();
        settings->irFilesPath = irRow.getPath();
        settings->newsfeedDisabled = newsSwitch.getToggleState();
        settings->usingLegacyParameters = legacySwitch.getToggleState();
        settings->guiSizeSaved = sizeSwitch.getToggleState();

        if (! settings->save())
        {
            // The window stays open with the user's choices, so they can pick
            // another folder or try again once the disk is writable.
            auto file = quorvia::childOfStoredFolder (settings->settingsPath, settings->settingsFileName);
            // When the stored settings folder yields an empty File, the warning names the file in
            // the default folder instead.
            if (file == juce::File())
                file = quorvia::childOfStoredFolder (settings->defaultSettingsPath, settings->settingsFileName);
            dialogs.warn (notSavedTitle, juce::String (notSavedMessage) + "\n" + file.getFullPathName()
                                             + "\n\nThe folder may be read-only or the disk full.");
            return;
        }
    }

    // With a null store nothing is written, yet the window still hides and the restart message
    // still shows.
    hideWindow();
    // The window hides before the message opens, so the message is not left behind the
    // always-on-top settings window.
    dialogs.tell (restartTitle, standaloneApp ? standaloneRestartMessage : restartMessage);
}

void SettingsGUI::hideWindow()
{
    // Walks up to the nearest DocumentWindow ancestor. If the panel is not inside one, nothing
    // happens.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setVisible (false);
}

} // namespace quorvia
