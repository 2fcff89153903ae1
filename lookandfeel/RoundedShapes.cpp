/*
 * Drawing helpers that the look-and-feel overrides call, with no state kept between calls. Each
 * helper takes the Graphics context and the component or look that supplies the colours, builds a
 * rounded path or rectangle, then fills it and sometimes strokes it. drawMenuItem does the most
 * work: it cuts the icon column, the sub-menu arrow strip and a right gap off one working
 * rectangle, so the order of those cuts decides where the label and shortcut land. parentForMenu
 * and prepareMenuWindow work together: a menu opened as a child of a component is also made
 * non-opaque.
 */
#include "lookandfeel/RoundedShapes.h"

namespace quorvia::look
{
void drawBubbleBox (juce::Graphics& g, juce::Component& bubble, juce::Rectangle<float> body)
{
    juce::Path box;
    // Corner radius 6; the whole body is boxed, and no tip point is taken.
    box.addRoundedRectangle (body, 6.0f);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (box);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    // The 2-pixel stroke is centred on the path, so one pixel of it falls outside body.
    g.strokePath (box, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void fillTextEditorBox (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    juce::Path box;
    // Inset by 1 pixel so the centred 2-pixel stroke stays within the area: width 100 gives a box
    // from x=1 to x=99, and its stroke reaches from 0 to 100.
    box.addRoundedRectangle (1.0f, 1.0f, static_cast<float> (width - 2), static_cast<float> (height - 2), 6.0f);

    // The slider text-box colour IDs are looked up through the editor, so the editor's own colours
    // or its look decide them.
    g.setColour (editor.findColour (juce::Slider::textBoxBackgroundColourId));
    g.fillPath (box);
    g.setColour (editor.findColour (juce::Slider::textBoxOutlineColourId));
    g.strokePath (box, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void fillMenuPanel (juce::Graphics& g, int width, int height, juce::Colour colour)
{
    g.setColour (colour);
    // The half-pixel offset and the one-pixel shrink put the edges on pixel centres; jmax keeps a
    // width or height of 0 from turning negative.
    g.fillRoundedRectangle (0.5f, 0.5f,
                            static_cast<float> (juce::jmax (width - 1, 0)),
                            static_cast<float> (juce::jmax (height - 1, 0)),
                            8.0f);
}

juce::Component* parentForMenu (const juce::PopupMenu::Options& options)
{
    // The target's parent wins; without a target or parent, the options' own parent is used, which
    // may be null.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    return options.getParentComponent();
}

void prepareMenuWindow (juce::Component& menuWindow)
{
    // Only a menu that has a parent is made non-opaque; a desktop menu keeps JUCE's setting.
    if (menuWindow.getParentComponent() != nullptr)
        menuWindow.setOpaque (false);
}

juce::Rectangle<float> tickDotArea (juce::Rectangle<float> iconArea) noexcept
{
    const auto centre = iconArea.getCentre();
    // Example: a centre at (20,20) gives a dot from (16,16) to (26,26).
    return { centre.x - 4.0f, centre.y - 4.0f, 10.0f, 10.0f };
}

void drawMenuItem (juce::Graphics& g, juce::LookAndFeel& lf, const MenuItemStyle& style,
                   const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                   bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                   const juce::String& shortcutKeyText, const juce::Drawable* icon,
                   const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        const auto h = juce::jmax (0, r.getHeight());
        // Moves the line to just above the middle and clamps the cut to 0..h: h=20 removes 9 rows,
        // and h=1 gives -1, clamped to 0.
        r.removeFromTop (juce::jmax (0, juce::jmin (h, h / 2 - 1)));

        // A dark line over a light one draws an etched groove.
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A caller's colour replaces the menu text colour, but a highlighted row still switches to the
    // highlighted text colour below.
    auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                 : lf.findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (style.inset);

    if (isHighlighted)
    {
        g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));

        if (style.roundedHighlightBar)
            g.fillRoundedRectangle (static_cast<float> (r.getX() + 4), static_cast<float> (r.getY() + 2),
                                    static_cast<float> (juce::jmax (r.getWidth() - 8, 0)),
                                    static_cast<float> (juce::jmax (r.getHeight() - 4, 0)),
                                    8.0f);
        else
            g.fillRect (r);

        textColour = lf.findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (textColour);
    // Lowers the opacity of the colour just set, so the tick dot, arrow, label and shortcut all
    // draw dimmed.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = lf.getPopupMenuFont();
    // Caps the font at the row height divided by 1.3: a 26-pixel row allows at most 20.
    const auto maxFontHeight = static_cast<float> (area.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The icon column is 5/4 of the row height, no wider than r, reduced by 3 on each side: a
    // 24-high r gives a 30-wide column and an icon area of 24×18. The text starts after it.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3).toFloat();

    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
        g.fillEllipse (tickDotArea (iconArea));

    if (hasSubMenu)
    {
        // The arrow size comes from the ascent of the menu font as lf returns it.
        const auto arrowH = 0.6f * lf.getPopupMenuFont().getAscent();
        // The strip is arrowStripFactor arrow heights wide, at most r's width. The triangle starts
        // at the strip's left edge and is 0.6 arrow heights wide.
        const auto stripWidth = juce::jmin (r.getWidth(), static_cast<int> (style.arrowStripFactor * arrowH));
        const auto x = static_cast<float> (r.removeFromRight (stripWidth).getX());
        const auto cy = static_cast<float> (r.getCentreY());

        juce::Path arrow;
        arrow.addTriangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + arrowH * 0.6f, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    // One line only, fitted into what is left of r.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // The shortcut is drawn at 75% height and 95% width, right-aligned in the same r as the
        // label.
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
} // namespace quorvia::look
