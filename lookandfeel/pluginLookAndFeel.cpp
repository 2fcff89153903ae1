#include "lookandfeel/pluginLookAndFeel.h"

#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/RoundedShapes.h"

pluginLookAndFeel::pluginLookAndFeel()
{
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xe62b302c));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xe62b302c));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xd525251d));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffdedddd));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff313030));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffdedddd));
}

pluginLookAndFeel::~pluginLookAndFeel() = default;

//==============================================================================
void pluginLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    quorvia::look::fillTextEditorBox (g, width, height, editor);
}

void pluginLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
    // The background already draws the outline.
}

void pluginLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                    const juce::Rectangle<float>& body)
{
    quorvia::look::drawBubbleBox (g, bubble, body);
}

juce::Font pluginLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return quorvia::fonts::bold (24.0f);
}

int pluginLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}

//==============================================================================
void pluginLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    quorvia::look::fillMenuPanel (g, width, height, findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font pluginLookAndFeel::getPopupMenuFont()
{
    return juce::Font (34.0f);
}

juce::Component* pluginLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return quorvia::look::parentForMenu (options);
}

void pluginLookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow)
{
    quorvia::look::prepareMenuWindow (menuWindow);
}

void pluginLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    quorvia::look::drawMenuItem (g, *this, quorvia::look::roundedBarItems, area, isSeparator, isActive,
                                 isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

//==============================================================================
void pluginLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const juce::Rectangle<int> whole (0, 0, width, height);

    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (whole, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (whole, 1);
    }

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (whole, 1);
}

juce::Font pluginLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto name = box.getName();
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

    static constexpr NamedFont table[] {
        { "presetMenu",         false, 28.0f },
        { "pluginVersion",      false, 18.0f },
        { "circuitMenu",        true,  20.0f },
        { "about_title",        true,  24.0f },
        { "about_contentBox",   false, 20.0f },
        { "about_versionLabel", false, 20.0f },
        { "about_footerLabel",  false, 20.0f },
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
    const auto t = juce::jmin (fw, fh) * 0.075f;

    for (const auto i : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        g.setColour (lightColour);
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, t);
        g.setColour (darkColour);
        g.drawLine (fw * i + t, fh + 1.0f, fw + 1.0f, fh * i + t, t);
    }
}

void pluginLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // Kept invisible: the editor's edges are the picture's.
    if (border.isEmpty())
        return;

    const juce::Rectangle<int> fullSize (0, 0, w, h);
    const auto centreArea = border.subtractedFrom (fullSize);

    juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion (centreArea);
    g.setColour (juce::Colour (0x00000000));
    g.drawRect (fullSize);
    g.drawRect (centreArea.expanded (1, 1));
}

void pluginLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                         juce::ImageButton& button)
{
    if (image == nullptr || ! image->isValid())
        return;

    if (! button.isEnabled())
        imageOpacity *= 0.3f;

    const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit (image->getBounds().toFloat(),
                                                   juce::Rectangle<int> (imageX, imageY, imageW, imageH).toFloat());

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
