/*
 * Turns a canvas size and the pictures' sizes into the rectangle of every control in the window.
 * The pedal is centred on w and h, and the preset menu and the IN caption are centred on w alone.
 * Everything else sits at fixed canvas coordinates or is chained off those two anchors, so moving
 * the preset menu or the IN caption carries its neighbours along.
 */
#include "editor/EditorLayout.h"

namespace subkarn::editor
{
// With w = 1400, h = 1080 and the default 495 x 879 pedal, the pedal lands at (453, 101); a
// picture that failed to decode gives a 0 x 0 rectangle.
WindowLayout computeWindowLayout (int w, int h, const PictureSizes& pictures)
{
    using R = juce::Rectangle<int>;
    WindowLayout l;
    const int buttonSize = 54;

    // The pedal is centred; everything on it sits at fixed canvas positions.
    l.pedal = R (w / 2 - pictures.pedal.x / 2, h / 2 - pictures.pedal.y / 2, pictures.pedal.x, pictures.pedal.y);
    l.circuitLabel1 = R (752, 330, pictures.circuitLabel1.x, pictures.circuitLabel1.y);
    l.circuitLabel2 = R (498, 330, pictures.circuitLabel2.x, pictures.circuitLabel2.y);
    l.oct1Knob = R (750, 172, pictures.largeKnobFrame.x, pictures.largeKnobFrame.y);
    l.oct2Knob = R (514, 172, pictures.largeKnobFrame.x, pictures.largeKnobFrame.y);
    l.dryKnob = R (648, 290, pictures.smallKnobFrame.x, pictures.smallKnobFrame.y);
    l.led = R (688, 158, 25, 26);
    l.footswitch = R (456, 409, pictures.footswitch.x, pictures.footswitch.y);

    // Top bar: the preset menu centred, its buttons chained off its sides.
    l.logoBox = { 20.0f, 16.0f, pictures.logo.getWidth() * 0.24f, pictures.logo.getHeight() * 0.24f };
    l.logoMenu = R (20, 16, 206, 60);
    // At w = 1400 the menu spans x 475 to 925, so prev sits at 421, next at 925, save at 979,
    // delete at 1033, reset at 367, random at 313 and HQ at 259, two pixels higher.
    l.presetMenu = R (static_cast<int> (static_cast<float> (w) * 0.5f - 225.0f), 6, 450, 54);
    l.prevButton = R (l.presetMenu.getX() - buttonSize, l.presetMenu.getY(), buttonSize, buttonSize);
    l.nextButton = R (l.presetMenu.getRight(), l.presetMenu.getY(), buttonSize, buttonSize);
    l.saveButton = R (l.nextButton.getRight(), l.presetMenu.getY(), buttonSize, buttonSize);
    l.deleteButton = R (l.saveButton.getRight(), l.presetMenu.getY(), buttonSize, buttonSize);
    l.resetButton = R (l.prevButton.getX() - buttonSize, l.presetMenu.getY(), buttonSize, buttonSize);
    l.randomButton = R (l.resetButton.getX() - buttonSize, l.presetMenu.getY(), buttonSize, buttonSize);
    l.hqButton = R (l.randomButton.getX() - buttonSize, l.presetMenu.getY() - 2, buttonSize, buttonSize);
    // The news box overlaps the delete button's last 20 pixels and starts 8 above the canvas top.
    l.newsButton = R (l.deleteButton.getRight() - 20, -8, 80, 80);
    const int versionWidth = 496;
    l.versionLabel = R (w / 2 - versionWidth / 2, l.presetMenu.getY() + 40, versionWidth, l.presetMenu.getHeight());

    // Bottom row: captions chained off the centred IN caption, each small
    // control centred under its caption.
    const int captionWidth = 111, captionHeight = 24, captionY = 996;
    // Subtracting 56, about half the 111 width, centres IN: at w = 1400 it starts at 644, TRACK at
    // 533, TYPE at 422, OUT at 755 and MIX at 866.
    l.inLabel = R (static_cast<int> (static_cast<float> (w) * 0.5f - 56.0f), captionY, captionWidth, captionHeight);
    l.trackLabel = l.inLabel.withX (l.inLabel.getX() - captionWidth);
    l.typeLabel = l.trackLabel.withX (l.trackLabel.getX() - captionWidth);
    l.outLabel = l.inLabel.withX (l.inLabel.getRight());
    l.mixLabel = l.outLabel.withX (l.outLabel.getRight());

    // The row starts 6 below the captions, at 996 + 24 + 6 = 1026.
    const int rowY = l.inLabel.getBottom() + 6;
    // 55.5 is half a caption's width; the extra pixel shifts left and the cast truncates, so the
    // IN knob's 644 + 54.5 - 17 = 681.5 becomes 681 and the circuit menu's 416.5 becomes 416.
    const auto under = [] (const R& caption, float halfWidth) {
        return static_cast<int> (static_cast<float> (caption.getX()) + 55.5f - 1.0f - halfWidth);
    };
    l.circuitMenu = R (under (l.typeLabel, 60.0f), rowY, 120, 34);
    l.trackKnob = R (under (l.trackLabel, 17.0f), rowY, 34, 34);
    l.inKnob = R (under (l.inLabel, 17.0f), rowY, 34, 34);
    l.outKnob = R (under (l.outLabel, 17.0f), rowY, 34, 34);
    l.mixKnob = R (under (l.mixLabel, 17.0f), rowY, 34, 34);

    // The About box covers the whole canvas.
    l.aboutBox = R (0, 0, w, h);
    return l;
}
} // namespace subkarn::editor
