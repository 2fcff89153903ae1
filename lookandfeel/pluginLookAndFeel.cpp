/*
 * Adds the editor's own drawing on top of the shared look: rounded-bar menu items and theme
 * colours set at construction. Combo boxes draw as flat boxes with a focus frame and a doubled
 * outline. Fonts are chosen by component name, and each combo box's label is named after its box
 * so that getLabelFont can match it. It also draws the corner resizer's stripes, draws no frame,
 * and draws image buttons stretched, with an opacity and an overlay.
 */
#include "lookandfeel/pluginLookAndFeel.h"

#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/Palette.h"

pluginLookAndFeel::pluginLookAndFeel() : quorvia::SharedLookAndFeel (quorvia::look::roundedBarItems)
{
    // The theme colours are set on this look, so the shared helpers' findColour calls read them.
    quorvia::palette::applyTheme (*this);
}

pluginLookAndFeel::~pluginLookAndFeel() = default;

//==============================================================================
void pluginLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    // The button parameters go unused, and no arrow is drawn.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const juce::Rectangle<int> whole (0, 0, width, height);

    // Focused: a 2-pixel frame in the button colour under the outline.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        // drawRect draws inside the rectangle, so the outline drawn next covers the frame's outer
        // pixel and leaves its inner pixel showing.
        g.drawRect (whole, 2);
    }

    // The window draws this scaled down, where a 1-pixel line is only
    // partly covered; a second pass gives the outline the weight of the
    // pedal's printed lines at every size.
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    for (int pass = 0; pass < 2; ++pass)
        g.drawRect (whole, 1);
}

juce::Font pluginLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto name = box.getName();
    // Matches these names exactly, while positionComboBoxText tests logoMenu with contains.
    if (name == "presetMenu" || name == "logoMenu")
        return quorvia::fonts::regular (24.0f);

    return juce::Font (28.0f);
}

juce::Label* pluginLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The label carries the box's name so that getLabelFont knows it.
    return new juce::Label (box.getName(), {});
}

void pluginLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    if (box.getName().contains ("logoMenu"))
        label.setBounds (1, 1, box.getWidth() - box.getHeight() + 15, box.getHeight() - 2);
    else
        label.setBounds (1, 0, box.getWidth() - 1, box.getHeight() - 1);

    label.setFont (getComboBoxFont (box));
}

juce::Font pluginLookAndFeel::getLabelFont (juce::Label& label)
{
    struct NamedFont
    {
        const char* name;
        bool boldFace;
        float height;
    };

    // Exact name matches, checked in order; any other name gets bold 24.
    static constexpr NamedFont table[] {
        { "presetMenu", false, 28.0f },
        { "pluginVersion", false, 18.0f },
        { "circuitMenu", true, 20.0f },
        // The About box's texts read at 11 pixels or more at the editor's
        // default size (half the canvas).
        { "about_title", true, 32.0f },
        { "about_contentBox", false, 24.0f },
        { "about_versionLabel", false, 22.0f },
        { "about_footerLabel", false, 22.0f },
    };

    const auto name = label.getName();
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.boldFace ? quorvia::fonts::bold (entry.height) : quorvia::fonts::regular (entry.height);

    return quorvia::fonts::bold (24.0f);
}

//==============================================================================
void pluginLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto fw = static_cast<float> (w);
    const auto fh = static_cast<float> (h);
    // The stripe thickness is 7.5% of the smaller side: a 20×20 resizer gives 1.5 pixels.
    const auto t = juce::jmin (fw, fh) * 0.075f;

    // Four diagonals run from the bottom edge to the right edge, starting at 0%, 30%, 60% and 90%
    // across. Each ends one pixel past the edge, and the dark copy is shifted by t to sit beside
    // the light one.
    for (const auto i : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        g.setColour (quorvia::palette::resizerLight);
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, t);
        g.setColour (quorvia::palette::resizerDark);
        g.drawLine (fw * i + t, fh + 1.0f, fw + 1.0f, fh * i + t, t);
    }
}

void pluginLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
    // Nothing: the editor's edges are the picture's.
}

void pluginLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                         juce::ImageButton& button)
{
    // A missing or invalid image draws nothing.
    if (image == nullptr || ! image->isValid())
        return;

    // A disabled button draws at 30% of the given opacity.
    if (! button.isEnabled())
        imageOpacity *= 0.3f;

    // stretchToFit fills the whole given area and does not keep the image's aspect ratio.
    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit (image->getBounds().toFloat(),
                                                   juce::Rectangle<int> (imageX, imageY, imageW, imageH).toFloat());

    // The image itself is skipped only when an opaque overlay would cover it. The overlay fills
    // through the image's alpha unless it is fully transparent, so a semi-transparent overlay
    // draws both.
    if (! overlayColour.isOpaque())
    {
        g.setOpacity (imageOpacity);
        g.drawImageTransformed (*image, transform, false);
    }

    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour);
        g.drawImageTransformed (*image, transform, true);
    }
}
