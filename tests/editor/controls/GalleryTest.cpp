// Writes gallery.png next to the test binary: every control in a few of its
// states on the editor's backdrop, drawn with the real artwork, for people
// to look at.
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/KnobPopupDisplayComponent.h"
#include "editor/controls/KnobPopupEditorComponent.h"
#include "editor/controls/QV_Animation.h"
#include "editor/controls/QV_ColorKnob.h"
#include "editor/controls/QV_ComboBox.h"
#include "editor/controls/QV_ControlContextualMenu.h"
#include "editor/controls/QV_ImageButton.h"
#include "editor/controls/QV_ResizableCornerComponent.h"
#include "editor/controls/QV_ResizableLabel.h"
#include "editor/controls/QV_ScaledImage.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/QV_TextButton.h"
#include "lookandfeel/QV_TextButtonHelpPopup.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "processor/ParameterTable.h"
#include "resources/SubkarnAssets.h"
#include "tests/support/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace subkarn::test;
using subkarn::assets::Picture;

namespace
{
// The gallery's controls are bound to the shared processor's parameters. The test unlocks Oct1
// again after taking its pictures.
QV_NewFloatParameter& param (int index) { return processor().parameter (index); }

// Builds a single-click mouse event at the component's centre, so handlers can be called directly
// without a real pointer. It copies the current modifier keys when it is built, so any modifier
// override must be in place before it is called.
juce::MouseEvent eventOn (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys::currentModifiers,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre, now, 1, false };
}

// The editor's canvas with its backdrop and its colours.
struct Canvas : juce::Component
{
    // The same 1400×1080 size as the editor's full window. Controls added to this canvas inherit
    // its look and feel.
    Canvas()
    {
        // The look and feel carries the theme itself.
        setLookAndFeel (&look);
        setSize (1400, 1080);
    }
    // The look is a member and is destroyed after this body runs, so it is detached here first.
    ~Canvas() override { setLookAndFeel (nullptr); }

    // The shade is filled first. If the backdrop picture did not load, only the plain shade
    // remains behind the controls.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (themeShade);
        if (const auto backdrop = subkarn::assets::picture (Picture::backdrop); backdrop.isValid())
            g.drawImageAt (backdrop, 0, 0);
    }

    pluginLookAndFeel look;
};

// Background and outline are transparent, so only the text is drawn. The label is added to the
// parent but returned owned, so the caller must keep it alive for as long as the parent shows it.
std::unique_ptr<QV_ResizableLabel> caption (juce::Component& parent, const juce::String& text, juce::Rectangle<int> area,
                                            float height = 20.0f)
{
    auto label = std::make_unique<QV_ResizableLabel> (text, text);
    label->setFont (quorvia::fonts::regular (height).withExtraKerningFactor (0.1f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, themeText);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setBounds (area);
    parent.addAndMakeVisible (*label);
    return label;
}
} // namespace

TEST (Gallery, WritesEveryControlInItsStates)
{
    Canvas canvas;
    // Owns every control. It is declared after the canvas, so it is destroyed first and the
    // controls go before their parent.
    std::vector<std::unique_ptr<juce::Component>> keep;
    // Moves ownership into the keep vector and hands back a reference typed as the control itself,
    // so it can be configured straight away.
    const auto add = [&](auto owned) -> auto&
    {
        auto& ref = *owned;
        keep.push_back (std::move (owned));
        return ref;
    };

    add (caption (canvas, "FILM-STRIP KNOBS: 0, 0.5, 1, HOVERED, TYPING, DRY", { 40, 70, 900, 24 }, 24.0f));
    struct KnobState
    {
        Picture strip;
        int index;
        double value;
        int x;
        const char* note;
    };
    const KnobState knobs[] {
        { Picture::knobOct1, subkarn::oct1Index, 0.0, 40, "0" },
        { Picture::knobOct1, subkarn::oct1Index, 0.5, 200, "0.5" },
        { Picture::knobOct1, subkarn::oct1Index, 1.0, 360, "1" },
        { Picture::knobOct2, subkarn::oct2Index, 0.3, 560, "hovered" },
        { Picture::knobOct2, subkarn::oct2Index, 0.75, 760, "Shift + double-click" },
    };
    // Kept in table order, so entry 3 is the hovered knob and entry 4 is the one being typed into.
    std::vector<quorvia::FilmStripKnob*> bigKnobs;
    for (const auto& k : knobs)
    {
        auto& knob = add (std::make_unique<quorvia::FilmStripKnob> (subkarn::assets::picture (k.strip), &param (k.index)));
        configureLikeTheWindow (knob, param (k.index));
        canvas.addAndMakeVisible (knob);
        knob.setBounds (k.x, 170, 140, 141);
        knob.createPopups (&canvas);
        knob.setValue (k.value, juce::dontSendNotification);
        add (caption (canvas, k.note, { k.x - 20, 320, 180, 24 }));
        bigKnobs.push_back (&knob);
    }
    // This knob gets no createPopups call, so it shows no bubble or editor.
    auto& dry = add (std::make_unique<quorvia::FilmStripKnob> (subkarn::assets::picture (Picture::knobDry), &param (subkarn::dryIndex)));
    configureLikeTheWindow (dry, param (subkarn::dryIndex));
    canvas.addAndMakeVisible (dry);
    dry.setBounds (960, 190, 100, 97);
    dry.setValue (0.6, juce::dontSendNotification);
    add (caption (canvas, "dry 0.6", { 920, 320, 180, 24 }));

    // Hovered: the value bubble. Typing: the value editor after Shift +
    // double-click, with a new value typed.
    bigKnobs[3]->mouseEnter (eventOn (*bigKnobs[3]));
    {
        // With Shift set, the double click opens the value editor instead of resetting the knob.
        // The saved modifiers are put back, so later events built by eventOn carry none.
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        bigKnobs[4]->mouseDoubleClick (eventOn (*bigKnobs[4]));
        juce::ModifierKeys::currentModifiers = saved;
    }
    bigKnobs[4]->getValueEditor()->setText ("62.5");
    // The knob's timer is stopped before the picture is taken.
    bigKnobs[4]->stopTimer();

    // The bottom row: captions over colour knobs, one caption showing its value.
    add (caption (canvas, "COLOUR KNOBS: 0, 0.25, 0.5, 0.75, 1; THE CAPTION SHOWS THE VALUE WHILE TOUCHED", { 40, 380, 1100, 24 }, 24.0f));
    const juce::Colour knobBody = themeText.darker (0.4f).withAlpha (0.8f);
    // The second caption is replaced by the knob's own value text, and the fifth is empty.
    const char* names[] { "TRACK", "IN", "OUT", "MIX", "" };
    for (int i = 0; i < 5; ++i)
    {
        const auto value = i * 0.25;
        auto& knob = add (std::make_unique<quorvia::QV_ColorKnob> (knobBody, themeText, &param (subkarn::inputGainIndex)));
        configureLikeTheWindow (knob, param (subkarn::inputGainIndex));
        canvas.addAndMakeVisible (knob);
        // Knobs sit 111 pixels apart. Each caption is 111 wide and starts 55 pixels left of the
        // knob's centre. For example, for i = 1 the knob spans 191–225 with its centre at 208, so
        // the caption spans 153–264.
        knob.setBounds (80 + i * 111, 470, 34, 34);
        knob.setValue (value, juce::dontSendNotification);
        const auto text = i == 1 ? knob.getTextFromValue (value) : juce::String (names[i]);
        add (caption (canvas, text, { 80 + i * 111 + 17 - 55, 440, 111, 24 }, 24.0f));
    }
    auto& circuit = add (std::make_unique<quorvia::QV_ComboBox> ("circuitMenu"));
    // Item IDs start at 1, since JUCE uses 0 for no selection. ID 4 therefore selects the last
    // circuit.
    for (int k = 0; k < 4; ++k)
        circuit.addItem (subkarn::circuitName (k), k + 1);
    circuit.setSelectedId (4, juce::dontSendNotification);
    circuit.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    circuit.setColour (juce::ComboBox::buttonColourId, juce::Colours::transparentBlack);
    circuit.setColour (juce::ComboBox::arrowColourId, juce::Colours::transparentBlack);
    circuit.setColour (juce::ComboBox::outlineColourId, themeText);
    circuit.setColour (juce::ComboBox::textColourId, themeText);
    canvas.addAndMakeVisible (circuit);
    circuit.setBounds (660, 470, 120, 34);

    // Footswitch released and held, LED off and lit, a label plate.
    add (caption (canvas, "FOOTSWITCH RELEASED / HELD (HALF SIZE), LED OFF / LIT, PLATE, RESIZE CORNER", { 40, 560, 1100, 24 }, 24.0f));
    for (int i = 0; i < 2; ++i)
    {
        auto& button = add (std::make_unique<quorvia::QV_ImageButton> ("footswitch", &param (subkarn::powerIndex)));
        const auto up = subkarn::assets::picture (Picture::footswitchUp);
        button.setImages (false, true, true, up, 1.0f, {}, up, 1.0f, {},
                          subkarn::assets::picture (Picture::footswitchDown), 1.0f, {});
        canvas.addAndMakeVisible (button);
        // The bounds are set at the artwork's full size, and the transform then draws it at half
        // scale, 242 × 292.5, at x 40 and x 300.
        button.setBounds (0, 0, 484, 585);
        button.setTransform (juce::AffineTransform::scale (0.5f).translated (40.0f + 260.0f * static_cast<float> (i), 600.0f));
        if (i == 1)
            button.setState (juce::Button::buttonDown);
    }
    for (int i = 0; i < 2; ++i)
    {
        // An animation with two frames over the range 0 to 1, so the values 0 and 1 pick the unlit
        // and lit frames.
        auto& led = add (std::make_unique<QV_Animation> (subkarn::assets::picture (Picture::led), 2));
        led.setRange (0.0, 1.0);
        led.setValue (i, juce::dontSendNotification);
        canvas.addAndMakeVisible (led);
        led.setBounds (580 + i * 50, 640, 25, 26);
    }
    auto& plate = add (std::make_unique<quorvia::QV_ScaledImage>());
    plate.setImage (subkarn::assets::picture (Picture::plateFiltEnv));
    canvas.addAndMakeVisible (plate);
    plate.setBounds (700, 630, 155, 43);
    auto& corner = add (std::make_unique<quorvia::QV_ResizableCornerComponent> (&canvas, nullptr));
    canvas.addAndMakeVisible (corner);
    corner.setBounds (900, 640, 20, 20);
    // A second corner at three times the size shows how the corner draws when larger.
    auto& bigCorner = add (std::make_unique<quorvia::QV_ResizableCornerComponent> (&canvas, nullptr));
    canvas.addAndMakeVisible (bigCorner);
    bigCorner.setBounds (940, 620, 60, 60);

    // The top bar's buttons: idle, under the mouse, pressed, the HQ toggle,
    // and the help bubble.
    add (caption (canvas, "TOP BAR: IDLE, HOVER, PRESSED, HQ ON, HELP BUBBLE", { 40, 6, 900, 24 }, 24.0f));
    struct ButtonState
    {
        juce::juce_wchar glyph;
        juce::Button::ButtonState state;
    };
    // Glyph codes in the icon font. The pressed one is the button that later shows the help
    // bubble.
    const ButtonState buttons[] {
        { 0xf0d9, juce::Button::buttonNormal },
        { 0xf0da, juce::Button::buttonOver },
        { 0xf0c7, juce::Button::buttonDown },
        { 0xf074, juce::Button::buttonNormal },
    };
    QV_TextButton* save = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        auto& button = add (std::make_unique<QV_TextButton> (themeText, themeText));
        button.setButtonText (juce::String::charToString (buttons[i].glyph));
        // The first two glyphs are drawn at 36 points and the rest at 28.
        button.ownLookAndFeel.buttonFont = quorvia::fonts::icons (i < 2 ? 36.0f : 28.0f);
        canvas.addAndMakeVisible (button);
        button.setBounds (980 + i * 54, 6, 54, 54);
        button.setState (buttons[i].state);
        if (buttons[i].glyph == 0xf0c7)
            save = &button;
    }
    auto& hq = add (std::make_unique<QV_TextButton> (themeText, themeText));
    hq.setButtonText ("HQ");
    hq.setClickingTogglesState (true);
    hq.setToggleState (true, juce::dontSendNotification);
    hq.ownLookAndFeel.buttonFont = quorvia::fonts::bold (24.0f);
    canvas.addAndMakeVisible (hq);
    hq.setBounds (1200, 4, 54, 54);

    // The window gives every top-bar button the theme.
    quorvia::palette::applyTheme (save->ownLookAndFeel);
    save->helpText = "Save Preset";
    save->popupParent = &canvas;
    save->showsHelpPopup = true;
    save->timerCallback();

    // The parameter menu of a locked knob, its second item under the mouse.
    add (caption (canvas, "PARAMETER MENU: LOCKED, \"UNLOCK ALL\" UNDER THE MOUSE", { 700, 700, 680, 24 }, 24.0f));
    auto& menuKnob = add (std::make_unique<quorvia::FilmStripKnob> (subkarn::assets::picture (Picture::knobDry), &param (subkarn::oct1Index)));
    configureLikeTheWindow (menuKnob, param (subkarn::oct1Index));
    canvas.addAndMakeVisible (menuKnob);
    menuKnob.setBounds (1080, 740, 100, 97);
    // Locked before the menu is built, so its lock item shows ticked.
    param (subkarn::oct1Index).locked = true;
    menuKnob.getContextMenu()->showMenu();
    juce::Component* menu = nullptr;
    for (auto* child : canvas.getChildren())
        if (child->getName() == "menu")
            menu = child;
    ASSERT_NE (menu, nullptr);
    // The first Down highlights "Lock parameter" and the second "Unlock All".
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    // Both snapshots are taken while the menu, the bubble and the editor are still showing. The
    // half-scale one comes out at 700×540.
    const auto picture = canvas.createComponentSnapshot (canvas.getLocalBounds());
    const auto small = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 0.5f);

    // Closes the menu, clears the lock and ends the hover, so no shared parameter state or open
    // popup carries over to later tests.
    juce::PopupMenu::dismissAllActiveMenus();
    param (subkarn::oct1Index).locked = false;
    bigKnobs[3]->mouseExit (eventOn (*bigKnobs[3]));

    // Full size, and at the editor's default size (half) for the docs.
    const auto write = [] (const juce::Image& image, const char* name) {
        const juce::File out (juce::String (SUBKARN_TEST_OUTPUT_DIR) + "/" + name);
        out.deleteFile();
        juce::FileOutputStream stream (out);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    };
    ASSERT_TRUE (write (picture, "gallery.png"));
    ASSERT_TRUE (write (small, "gallery-700x540.png"));
    const juce::File out (juce::String (SUBKARN_TEST_OUTPUT_DIR) + "/gallery.png");
    // More than 10000 bytes is a rough check that the picture holds drawn content rather than a
    // near-empty image.
    EXPECT_GT (out.getSize(), 10000);
    EXPECT_TRUE (bigKnobs[4]->getValueEditor()->isVisible());
    EXPECT_TRUE (bigKnobs[3]->getValueBubble() != nullptr);
}
