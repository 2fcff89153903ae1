#pragma once

// One folder row of the settings panel: its caption, the folder in a
// read-only field, and a button that asks for another folder. The row only
// holds the choice; the panel stores it on "Save". A folder longer than the
// field shows its beginning and its end with "..." between them (the end
// names the folder, the beginning where it lies); the whole path is the
// field's tooltip.

#include "services/settings/SettingsDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{

class pathSetting : public juce::Component, public juce::Button::Listener
{
public:
    pathSetting (const juce::String& caption, const juce::String& initialPath, SettingsDialogs& dialogs);
    ~pathSetting() override;

    static constexpr int rowWidth = 400;
    static constexpr int rowHeight = 30;

    /** The folder, with its trailing separator, as the settings store keeps
        folders. */
    const juce::String& getPath() const noexcept { return path; }
    void setPath (const juce::String& newPath);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** `text` as it fits `width` pixels in `font`: whole, or its middle
        replaced by "..." */
    static juce::String shortenedInTheMiddle (const juce::String& text, const juce::Font& font, float width);

    /** The browse button asks for a folder. */
    void buttonClicked (juce::Button*) override;

    juce::Label caption;
    juce::TextEditor pathDisplay;
    juce::TextButton browseButton { "..." };

private:
    void showPath();

    SettingsDialogs& dialogs;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pathSetting)
};

} // namespace quorvia
