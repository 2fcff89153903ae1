#pragma once

// The About panel: the maker's logo, the product's name, version and build,
// a short description, the licence notice and a close button, on a dark
// rounded panel.

#include "lookandfeel/QV_TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{

class QV_AboutGUI : public juce::Component, public juce::Button::Listener
{
public:
    QV_AboutGUI();
    ~QV_AboutGUI() override;

    static constexpr int panelWidth = 570;
    static constexpr int panelHeight = 680;

    // Text heights on the canvas. The editor's default size shows the
    // canvas at half size, so the smallest reads at 11 pixels there.
    static constexpr float titleHeight = 32.0f;
    static constexpr float textHeight = 24.0f;
    static constexpr float smallTextHeight = 22.0f;

    static constexpr const char* sourceAddress = "www.quorvia.com/subkarn/source";
    static constexpr const char* licenceAddress = "www.gnu.org/licenses/gpl-3.0.html";

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The close button hides the overlay this panel lies on. */
    void buttonClicked (juce::Button*) override;

    static juce::String versionText();
    static juce::String contentText();
    static juce::String footerText();

    juce::Label title, versionLabel, contentBox, footerLabel;
    QV_TextButton closeButton;

private:
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_AboutGUI)
};

} // namespace quorvia
