#include "services/about/QV_AboutGUI.h"

#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/Palette.h"
#include "resources/SubkarnAssets.h"
#include "services/about/QV_NewAboutComponent.h"

namespace quorvia
{
namespace
{
constexpr const char* productDisplayName = "Subkarn";
constexpr const char* productVersion = SUBKARN_VERSION_STRING;
constexpr const char* buildId = "b0028.d553bb9";
constexpr const char* frameworkBuildId = "b0791.2b5f2b8";

const juce::Colour& panelColour = palette::dialogPanel;

// The year this file was compiled, from __DATE__ ("Mmm dd yyyy").
juce::String buildYear()
{
    return juce::String (__DATE__).getLastCharacters (4);
}

// Labels are read-only with white text, and their editing colours are transparent.
void setUpLabel (juce::Label& label, const juce::String& name, const juce::String& text, juce::Justification justification,
                 const juce::Font& font)
{
    label.setName (name);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    // The editor's look picks the font by the name; this one serves any
    // other look.
    label.setFont (font);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label.setEditable (false, false, false);
}
} // namespace

QV_AboutGUI::QV_AboutGUI()
    : closeButton (juce::Colours::white, juce::Colours::white),
      logo (subkarn::assets::picture (subkarn::assets::Picture::aboutLogo))
{
    setUpLabel (title, "about_title", productDisplayName, juce::Justification::centred, fonts::bold (titleHeight));
    setUpLabel (versionLabel, "about_versionLabel", versionText(), juce::Justification::centred, fonts::regular (smallTextHeight));
    // A label's own justification (left, centred vertically).
    setUpLabel (contentBox, "about_contentBox", contentText(), juce::Justification::centredLeft,
                fonts::regular (textHeight));
    setUpLabel (footerLabel, "about_footerLabel", footerText(), juce::Justification::centred, fonts::regular (smallTextHeight));

    closeButton.setName ("about_closeButton");
    closeButton.setButtonText ("x");
    closeButton.ownLookAndFeel.buttonFont = fonts::regular (32.0f);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    closeButton.addListener (this);

    addAndMakeVisible (title);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (contentBox);
    addAndMakeVisible (footerLabel);
    addAndMakeVisible (closeButton);

    // setSize calls resized(), so the labels are laid out once they have been set up.
    setSize (panelWidth, panelHeight);
}

QV_AboutGUI::~QV_AboutGUI()
{
    // The listener is removed explicitly before the button member is destroyed.
    closeButton.removeListener (this);
}

juce::String QV_AboutGUI::versionText()
{
    // Three lines: the version after a 'v', the build id in brackets, and the framework build id.
    return juce::String ("v") + productVersion + "\r\n(" + buildId + ")" + "\r\nFramework version: " + frameworkBuildId;
}

juce::String QV_AboutGUI::contentText()
{
    // What an interactive program under the GPL shows its user: that it is
    // free software and under which licence, that there is no warranty,
    // and where the source and the licence text are.
    return juce::String ("Analog modeled monophonic octaver pedal.") + "\r\n\r\n"
           + "Circuit model, signal processing and design by the Quorvia team." + "\r\n\r\n"
           + "Subkarn is free software: you may share and change it under the terms of the "
           + "GNU General Public License, version 3. It comes with ABSOLUTELY NO WARRANTY." + "\r\n\r\n"
           + "Source code: " + sourceAddress + "\r\n"
           + "Licence: " + licenceAddress + "\r\n"
           + "Support: www.quorvia.com";
}

juce::String QV_AboutGUI::footerText()
{
    // The year comes from the compile date, so it changes only when this file is rebuilt.
    return juce::String::fromUTF8 ("Copyright \xc2\xa9 Quorvia ") + buildYear();
}

void QV_AboutGUI::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The outline is inset half a pixel, and jmax keeps the size at zero rather than negative on
    // an empty component.
    const juce::Rectangle<float> panel (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));

    g.setColour (panelColour);
    g.fillRoundedRectangle (panel, 12.0f);
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (panel, 12.0f, 3.0f);

    if (logo.isValid())
    {
        // Centres the logo 20 pixels from the top; for a 400-pixel panel and a 200-pixel logo, x
        // is 199.5 + 0.5 - 100 = 100.
        const auto x = static_cast<int> ((w - 1.0f) / 2.0f + 0.5f - static_cast<float> (logo.getWidth()) / 2.0f);
        g.drawImageAt (logo, x, 20);
    }
}

void QV_AboutGUI::resized()
{
    // Room for the licence notice at sizes that read at the editor's
    // default size, where the canvas is drawn at half its size.
    const auto w = getWidth();
    // Labels stack downward from each other's bottoms, so changing one height moves those below
    // it; the footer and close button are placed from the bottom and right edges instead.
    title.setBounds (0, 66, w, 44);
    versionLabel.setBounds (0, title.getBottom() + 2, w, 72);
    contentBox.setBounds (18, versionLabel.getBottom() + 12, w - 36, 438);
    footerLabel.setBounds (0, getHeight() - 44, w, 34);
    closeButton.setBounds (w - 50, 0, 48, 48);
}

void QV_AboutGUI::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;
    // Inside the about component the click closes it; under any other parent that parent is
    // hidden, and with no parent nothing happens.
    if (auto* box = dynamic_cast<QV_NewAboutComponent*> (getParentComponent()))
        box->close();
    else if (auto* overlay = getParentComponent())
        overlay->setVisible (false);
}

} // namespace quorvia
