// The window's construction and layout; what it does afterwards is in
// QV_Subkarn_WindowBehaviour.cpp.

#include "editor/QV_Subkarn_Window.h"

#include "lookandfeel/ControlMarks.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/Palette.h"
#include "processor/SubkarnAudioProcessor.h"
#include "resources/SubkarnAssets.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using subkarn::assets::Picture;

namespace
{
const juce::Colour textColour = quorvia::palette::text;

juce::Point<int> sizeOf (const juce::Image& image)
{
    return image.isValid() ? juce::Point<int> (image.getWidth(), image.getHeight()) : juce::Point<int>();
}

juce::Point<int> frameOf (const juce::Image& strip, int frames)
{
    return strip.isValid() ? juce::Point<int> (strip.getWidth(), strip.getHeight() / frames) : juce::Point<int>();
}

// The circuit menu lists the circuits alphabetically; an item's id is the
// circuit's index + 1.
void addCircuitItems (juce::ComboBox& menu)
{
    std::vector<int> order (subkarn::numCircuits);
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), [] (int a, int b) { return std::strcmp (subkarn::circuitName (a), subkarn::circuitName (b)) < 0; });
    for (auto index : order)
        menu.addItem (subkarn::circuitName (index), index + 1);
}
} // namespace

QV_Subkarn_Window::QV_Subkarn_Window (SubkarnAudioProcessor& p)
    : processor (p)
{
    setName ("QV_Subkarn_Window");

    pedalImage = std::make_unique<quorvia::QV_ScaledImage>();
    circuitLabel1 = std::make_unique<quorvia::QV_ScaledImage>();
    circuitLabel2 = std::make_unique<quorvia::QV_ScaledImage>();
    aboutBox = std::make_unique<quorvia::QV_NewAboutComponent>();
    aboutBox->setVisible (false);
    desktop = std::make_unique<quorvia::DesktopOpenReport> (this);
    settingsWindow = std::make_unique<quorvia::QV_SettingsDocumentWindow> (this, processor.settings.get());
    lookAndFeel = std::make_unique<pluginLookAndFeel>();
    // JUCE draws an empty box's placeholder ("Default" in the preset menu)
    // in the look's own combo-box text colour.
    lookAndFeel->setColour (juce::ComboBox::textColourId, textColour);
    setLookAndFeel (lookAndFeel.get());

    createTopBar();
    createPedal();
    createBottomRow();

    // Children in stacking order, later above earlier.
    addAndMakeVisible (*logoDrawable);
    addAndMakeVisible (*logoMenu);
    addAndMakeVisible (*presetMenu);
    for (auto* button : { prevButton.get(), nextButton.get(), saveButton.get(), delButton.get(), resetButton.get(),
                          randButton.get(), hqButton.get() })
        addAndMakeVisible (button);
    addAndMakeVisible (*versionLabel);
    if (processor.newsfeed.active)
        addAndMakeVisible (*newsButton);
    addAndMakeVisible (*pedalImage);
    addAndMakeVisible (*oct1Slider);
    addAndMakeVisible (*oct2Slider);
    addAndMakeVisible (*octDrySlider);
    addAndMakeVisible (*ledIndicator);
    addAndMakeVisible (*footswitch);
    addChildComponent (*circuitLabel1);
    addChildComponent (*circuitLabel2);
    for (auto [label, knob] : { std::pair (inLabel.get(), inKnob.get()), std::pair (outLabel.get(), outKnob.get()),
                                std::pair (mixLabel.get(), mixKnob.get()), std::pair (trackLabel.get(), trackKnob.get()) })
    {
        addAndMakeVisible (label);
        addAndMakeVisible (knob);
    }
    addAndMakeVisible (*typeLabel);
    addAndMakeVisible (*circuitMenu);
    addChildComponent (*aboutBox);

    // Locks live in the processor, so they survive closing the editor.
    for (auto* param : { oct1Slider->getParameter(), oct2Slider->getParameter(), octDrySlider->getParameter(),
                         inKnob->getParameter(), outKnob->getParameter(), mixKnob->getParameter(),
                         trackKnob->getParameter(), footswitch->getParameter() })
        if (param != nullptr)
            param->locked = processor.parameterLocks[static_cast<size_t> (param->getParameterIndex())];

    updateCircuitLabels();

    // The preset menu lists the presets folder when it is first opened; the
    // bar shows the processor's loaded preset from the start.
    presetMenu->rebuild (processor.settings->presetsPath);
    presetMenu->refresh();

    lastLockedMask = lockedMask();
    setUpKeyboard();
    juce::Desktop::getInstance().addFocusChangeListener (this);
    addMouseListener (&clickWatcher, true);
}

QV_Subkarn_Window::~QV_Subkarn_Window()
{
    // Nothing may draw with the look once it is gone; the controls own
    // popups that still point at it.
    removeMouseListener (&clickWatcher);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void QV_Subkarn_Window::styleTopBarButton (QV_TextButton& button, const juce::String& name, const juce::String& text,
                                           const juce::String& help)
{
    button.setName (name);
    button.setComponentID (name);
    button.setButtonText (text);
    button.helpText = help;
    button.popupParent = this;
    button.showsHelpPopup = true;
    quorvia::palette::applyTheme (button.ownLookAndFeel);
    button.addListener (this);
}

void QV_Subkarn_Window::createTopBar()
{
    logoMenu = std::make_unique<quorvia::QV_ComboBox> ("logoMenu");
    logoMenu->setComponentID ("logoMenu");
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        logoMenu->setColour (id, juce::Colours::transparentBlack);
    logoMenu->setColour (juce::ComboBox::textColourId, textColour);

    auto* root = logoMenu->getRootMenu();
    root->addItem (visitWebsiteItem, "Visit Quorvia Website");
    root->addItem (openManualItem, "Open Online Manual");
    root->addSeparator();
    juce::PopupMenu online;
    online.addItem (videosItem, "Quorvia YouTube");
    online.addItem (socialPageItem, "Facebook Page");
    online.addItem (userGroupItem, "Facebook User Group");
    online.addItem (userAreaItem, "Quorvia User Area");
    root->addSubMenu ("Quorvia Online", online);
    root->addSeparator();
    root->addItem (aboutItem, "About");
    root->addSeparator();
    root->addItem (settingsItem, "Settings");
    root->addSeparator();
    juce::PopupMenu sizes;
    sizes.addItem (sizeSmallItem, "Small");
    sizes.addItem (sizeDefaultItem, "Default");
    sizes.addItem (sizeBigItem, "Big");
    root->addSubMenu ("Size", sizes);
    // The popup ticks the size in force and the edit mode; JUCE would tick
    // only the selected item, and the menu keeps none selected.
    logoMenu->isItemTicked = [this] (int itemId) { return itemId == sizeItemInForce() || (itemId == editItem && layoutEditMode); };
    root->addSeparator();
    root->addItem (editItem, "Edit");
    logoMenu->addListener (this);

    presetMenu = std::make_unique<quorvia::QV_PresetMenu> (processor, *processor.settings);
    presetMenu->setTextWhenNothingSelected (quorvia::QV_PresetLibrary::placeholderText);
    presetMenu->setJustificationType (juce::Justification::centred); // between the arrows
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId })
        presetMenu->setColour (id, juce::Colours::transparentBlack);
    presetMenu->setColour (juce::ComboBox::arrowColourId, quorvia::palette::presetArrow);
    presetMenu->setColour (juce::ComboBox::textColourId, textColour);

    const auto glyph = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    prevButton = std::make_unique<QV_TextButton> (textColour, textColour);
    nextButton = std::make_unique<QV_TextButton> (textColour, textColour);
    saveButton = std::make_unique<QV_TextButton> (textColour, textColour);
    delButton = std::make_unique<QV_TextButton> (textColour, textColour);
    resetButton = std::make_unique<QV_TextButton> (textColour, textColour);
    randButton = std::make_unique<QV_TextButton> (textColour, textColour);
    // HQ's word changes colour with its state: oversampling adds latency,
    // so whether it runs must show without hovering or opening anything.
    hqButton = std::make_unique<QV_TextButton> (textColour, quorvia::palette::highlight);
    styleTopBarButton (*prevButton, "prevButton", glyph (0xf0d9), "Previous Preset");
    styleTopBarButton (*nextButton, "nextButton", glyph (0xf0da), "Next Preset");
    styleTopBarButton (*saveButton, "saveButton", glyph (0xf0c7), "Save Preset");
    styleTopBarButton (*delButton, "delButton", glyph (0xf00d), "Delete Preset");
    styleTopBarButton (*resetButton, "resetButton", glyph (0xf01e), "Reset Preset");
    styleTopBarButton (*randButton, "randButton", glyph (0xf074), "Randomize");
    styleTopBarButton (*hqButton, "hqButton", "HQ", "Oversampling");
    hqButton->setClickingTogglesState (false); // the refresh shows HQ's value
    hqButton->setToggleState (subkarn::isSwitchOn (processor.hqParameter->getValue()), juce::dontSendNotification);

    versionLabel = std::make_unique<juce::Label> ("pluginVersion");
    versionLabel->setComponentID ("pluginVersion");
    versionLabel->setJustificationType (juce::Justification::centred);
    versionLabel->setColour (juce::Label::textColourId, textColour);
    versionLabel->setInterceptsMouseClicks (false, false);
    versionLabel->setText ("- v" SUBKARN_VERSION_STRING, juce::dontSendNotification);

    newsButton = std::make_unique<quorvia::QV_NewsFeedComponent> (textColour);
    newsButton->setName ("newsButton");
    newsButton->showsHelpPopup = true;
    newsButton->popupParent = this;
    newsButton->helpText = "News";
    newsButton->glyphHeight = 24;

    logoDrawable = subkarn::assets::logo();
    if (logoDrawable == nullptr)
        logoDrawable = std::make_unique<juce::DrawableComposite>();
    logoDrawable->replaceColour (juce::Colours::black, textColour);
    logoDrawable->setInterceptsMouseClicks (false, false);
}

void QV_Subkarn_Window::createPedal()
{
    backgroundImage = subkarn::assets::picture (Picture::backdrop);
    pedalPicture = subkarn::assets::picture (Picture::pedal);
    pedalImage->setImage (pedalPicture);
    pedalImage->setName ("Plugin BG");

    const auto makeKnob = [this] (const char* name, Picture strip, QV_NewFloatParameter* parameter) {
        auto knob = std::make_unique<quorvia::FilmStripKnob> (subkarn::assets::picture (strip), parameter);
        knob->setName (name);
        knob->setComponentID (name);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setDoubleClickReturnValue (true, static_cast<double> (parameter->getDefaultValue()),
                                         juce::ModifierKeys::altModifier);
        knob->setLookAndFeel (lookAndFeel.get());
        knob->createPopups (this);
        knob->setValue (static_cast<double> (parameter->getValue()), juce::dontSendNotification);
        knob->addListener (this);
        knob->setDragMode (false);
        knob->setContextMenuEnabled (true);
        knobList.add (knob.get());
        return knob;
    };
    oct1Slider = makeKnob ("oct1Slider", Picture::knobOct1, processor.oct1Parameter);
    oct2Slider = makeKnob ("oct2Slider", Picture::knobOct2, processor.oct2Parameter);
    octDrySlider = makeKnob ("octDrySlider", Picture::knobDry, processor.dryParameter);

    ledIndicator = std::make_unique<QV_Animation> (subkarn::assets::picture (Picture::led), 2);
    ledIndicator->setName ("ledIndicator");
    ledIndicator->setRange (0.0, 1.0, 0.0);
    ledIndicator->setValue (static_cast<double> (processor.powerParameter->getValue()), juce::dontSendNotification);
    animationList.add (ledIndicator.get());

    footswitch = std::make_unique<quorvia::QV_ImageButton> ("footswitch", processor.powerParameter);
    const auto released = subkarn::assets::picture (Picture::footswitchUp);
    const auto pressed = subkarn::assets::picture (Picture::footswitchDown);
    const auto clear = juce::Colours::transparentBlack;
    // Never a toggle: the pressed picture shows only while it is held.
    footswitch->setImages (true, false, true, released, 1.0f, clear, released, 1.0f, clear, pressed, 1.0f, clear);
    footswitch->addListener (this);
    imageButtonList.add (footswitch.get());

    circuitLabel1->setName ("dynLabelBg BG 1");
    circuitLabel2->setName ("dynLabelBg BG 2");
    circuitLabelImage1 = subkarn::assets::picture (Picture::plateSquare1);
    circuitLabelImage2 = subkarn::assets::picture (Picture::plateSquare2);
    circuitLabel1->setImage (circuitLabelImage1);
    circuitLabel2->setImage (circuitLabelImage2);
    circuitLabel1->setVisible (false);
    circuitLabel2->setVisible (false);
}

void QV_Subkarn_Window::createBottomRow()
{
    const auto bodyColour = textColour.darker (0.4f).withAlpha (0.8f);
    const auto makeCaption = [] (const char* text) {
        auto label = std::make_unique<QV_ResizableLabel> (text, text);
        label->setComponentID (text);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, textColour);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label->setFont (quorvia::fonts::regular (24.0f).withExtraKerningFactor (0.1f));
        label->setInterceptsMouseClicks (false, false);
        return label;
    };
    const auto makeKnob = [this, bodyColour] (const char* name, QV_NewFloatParameter* parameter) {
        auto knob = std::make_unique<quorvia::QV_ColorKnob> (bodyColour, textColour, parameter);
        knob->setName (name);
        knob->setComponentID (name);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setDoubleClickReturnValue (true, static_cast<double> (parameter->getDefaultValue()),
                                         juce::ModifierKeys::altModifier);
        knob->setValue (static_cast<double> (parameter->getValue()), juce::dontSendNotification);
        knob->setContextMenuEnabled (true);
        knob->createPopups (this);
        knob->addListener (this);
        return knob;
    };

    inLabel = makeCaption (inCaption);
    inKnob = makeKnob ("inKnob", processor.inputGainParameter);
    outLabel = makeCaption (outCaption);
    outKnob = makeKnob ("outKnob", processor.outputGainParameter);
    mixLabel = makeCaption (mixCaption);
    mixKnob = makeKnob ("mixKnob", processor.mixParameter);
    trackLabel = makeCaption (trackCaption);
    trackKnob = makeKnob ("trackKnob", processor.trackingParameter);
    typeLabel = makeCaption (typeCaption);

    circuitMenu = std::make_unique<quorvia::QV_ComboBox> ("circuitMenu");
    circuitMenu->setComponentID ("circuitMenu");
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        circuitMenu->setColour (id, juce::Colours::transparentBlack);
    circuitMenu->setColour (juce::ComboBox::outlineColourId, textColour);
    circuitMenu->setColour (juce::ComboBox::textColourId, textColour);
    addCircuitItems (*circuitMenu);
    circuitMenu->setSelectedId (processor.circuitIndex.load (std::memory_order_relaxed) + 1, juce::dontSendNotification);
    circuitMenu->addListener (this);
}

subkarn::editor::PictureSizes QV_Subkarn_Window::pictureSizes() const
{
    subkarn::editor::PictureSizes sizes;
    sizes.pedal = sizeOf (pedalPicture);
    sizes.circuitLabel1 = sizeOf (circuitLabel1->getImage());
    sizes.circuitLabel2 = sizeOf (circuitLabel2->getImage());
    sizes.largeKnobFrame = frameOf (subkarn::assets::picture (Picture::knobOct1), oct1Slider->getFrameCount());
    sizes.smallKnobFrame = frameOf (subkarn::assets::picture (Picture::knobDry), octDrySlider->getFrameCount());
    sizes.footswitch = { footswitch->getWidth(), footswitch->getHeight() };
    sizes.logo = logoDrawable->getDrawableBounds();
    return sizes;
}

void QV_Subkarn_Window::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.fillAll (quorvia::palette::backdrop);
}

void QV_Subkarn_Window::paintOverChildren (juce::Graphics& g)
{
    using quorvia::marks::RingShape;

    // A padlock on each locked knob: at the pedal knobs' upper outer
    // corner (away from the LED), beside the small ones.
    for (auto* knob : knobList)
        if (auto* parameter = knob->getParameter(); parameter != nullptr && parameter->locked.load())
        {
            const auto b = knob->getBoundsInParent().toFloat();
            const auto side = b.getWidth() * 0.26f;
            const auto outerX = b.getCentreX() < static_cast<float> (getWidth()) * 0.5f ? b.getX() : b.getRight() - side;
            quorvia::marks::drawLockMark (g, { outerX, b.getY(), side, side });
        }
    for (auto* knob : { inKnob.get(), outKnob.get(), mixKnob.get(), trackKnob.get() })
        if (auto* parameter = knob->getParameter(); parameter != nullptr && parameter->locked.load())
        {
            const auto b = knob->getBoundsInParent().toFloat();
            quorvia::marks::drawLockMark (g, { b.getRight() + 3.0f, b.getCentreY() - 11.0f, 22.0f, 22.0f });
        }

    // The ring around the control that has the keyboard, wherever it sits
    // in the window (the About box's close button too). The footswitch's
    // picture is mostly transparent: the ring goes round the switch itself.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || ! isParentOf (focused) || ! focused->isShowing() || focused == clickedControl.getComponent())
        return;
    const auto bounds = getLocalArea (focused, focused->getLocalBounds()).toFloat();
    if (focused == footswitch.get())
    {
        const auto side = bounds.getWidth() * 0.38f;
        quorvia::marks::drawFocusRing (g, bounds.withSizeKeepingCentre (side, side), RingShape::round);
    }
    else if (focused == logoMenu.get())
    {
        // Round the whole logo, which reaches past its menu's box.
        const auto logo = logoDrawable->getBoundsInParent().toFloat();
        quorvia::marks::drawFocusRing (g, bounds.getUnion (logo).expanded (6.0f, 4.0f), RingShape::capsule);
    }
    else if (focused == newsButton.get())
    {
        // Round the bell's glyph, which sits in the middle of its box.
        const auto side = bounds.getWidth() * 0.7f;
        quorvia::marks::drawFocusRing (g, bounds.withSizeKeepingCentre (side, side), RingShape::round);
    }
    else if (dynamic_cast<juce::Slider*> (focused) != nullptr)
    {
        // Round the small knobs rather than over them: their discs fill
        // their bounds and a ring on them would read as part of the value.
        const auto isSmall = bounds.getWidth() < 60.0f;
        quorvia::marks::drawFocusRing (g, isSmall ? bounds.expanded (6.0f) : bounds, RingShape::round);
    }
    else
        quorvia::marks::drawFocusRing (g, bounds, RingShape::capsule);
}

void QV_Subkarn_Window::ClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    // JUCE has moved the keyboard before its listeners hear of the click,
    // and tells focus listeners later, on the message loop: the clicked
    // control is remembered, and forgotten when the keyboard leaves it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && (focused == e.eventComponent || focused->isParentOf (e.eventComponent)))
    {
        window.clickedControl = focused;
        window.repaint();
    }
}

void QV_Subkarn_Window::globalFocusChanged (juce::Component* focused)
{
    // A box or dialog of its own window (Save's, Reset's) gives the keyboard
    // back to the clicked control as it was: without a ring.
    if (focused != nullptr && isParentOf (focused) && focused != clickedControl.getComponent())
        clickedControl = nullptr;
    if (focused != nullptr && isParentOf (focused))
    {
        lastFocusedControl = focused;
    }
    else if (focused != nullptr && focused->isParentOf (this))
    {
        // The window that holds the editor (the Standalone application's)
        // took the keyboard itself, as JUCE does when a box or a window of
        // ours closes and the desktop hands it back: the control that had
        // it gets it again.
        auto* control = lastFocusedControl.getComponent();
        if (control != nullptr && control->isShowing() && control->getWantsKeyboardFocus()
            && ! control->isCurrentlyBlockedByAnotherModalComponent())
            control->grabKeyboardFocus();
    }
    repaint();
}

void QV_Subkarn_Window::setUpKeyboard()
{
    // Tab reads the window as a player does: the top bar from the logo
    // across to the bell, the pedal's knobs and switch, then the bottom row
    // from left to right. Without an order JUCE would go by height alone
    // and start in the middle of the top bar.
    juce::Component* const order[] = { logoMenu.get(), hqButton.get(), randButton.get(), resetButton.get(),
                                       prevButton.get(), presetMenu.get(), nextButton.get(), saveButton.get(),
                                       delButton.get(), newsButton.get(), oct2Slider.get(), oct1Slider.get(),
                                       octDrySlider.get(), footswitch.get(), circuitMenu.get(), trackKnob.get(),
                                       inKnob.get(), outKnob.get(), mixKnob.get() };
    int position = 0;
    for (auto* control : order)
        control->setExplicitFocusOrder (++position);
    logoMenu->arrowsChooseItems = false;

    // A click on the backdrop or on a caption (which pass their clicks to
    // the window) leaves the keyboard where it is, rather than handing it
    // to the first control in that order; the pictures do the same.
    setMouseClickGrabsKeyboardFocus (false);
}

juce::uint32 QV_Subkarn_Window::lockedMask() const
{
    juce::uint32 mask = 0;
    for (auto* slider : { static_cast<juce::Slider*> (oct1Slider.get()), static_cast<juce::Slider*> (oct2Slider.get()),
                          static_cast<juce::Slider*> (octDrySlider.get()), static_cast<juce::Slider*> (inKnob.get()),
                          static_cast<juce::Slider*> (outKnob.get()), static_cast<juce::Slider*> (mixKnob.get()),
                          static_cast<juce::Slider*> (trackKnob.get()) })
        if (auto* parameter = parameterFor (slider); parameter != nullptr && parameter->locked.load())
            mask |= 1u << parameter->getParameterIndex();
    return mask;
}

void QV_Subkarn_Window::resized()
{
    const auto layout = subkarn::editor::computeWindowLayout (getWidth(), getHeight(), pictureSizes());

    logoDrawable->setTransformToFit (layout.logoBox, juce::RectanglePlacement::centred);
    logoMenu->setBounds (layout.logoMenu);
    presetMenu->setBounds (layout.presetMenu);

    // Fonts before bounds, on every pass.
    prevButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (36.0f);
    nextButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (36.0f);
    saveButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (28.0f);
    delButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (28.0f);
    resetButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (24.0f);
    randButton->ownLookAndFeel.buttonFont = quorvia::fonts::icons (24.0f);
    hqButton->ownLookAndFeel.buttonFont = quorvia::fonts::bold (24.0f);
    prevButton->setBounds (layout.prevButton);
    nextButton->setBounds (layout.nextButton);
    saveButton->setBounds (layout.saveButton);
    delButton->setBounds (layout.deleteButton);
    resetButton->setBounds (layout.resetButton);
    randButton->setBounds (layout.randomButton);
    hqButton->setBounds (layout.hqButton);
    versionLabel->setBounds (layout.versionLabel);
    newsButton->setBounds (layout.newsButton);

    pedalImage->setBounds (layout.pedal);
    circuitLabel1->setBounds (layout.circuitLabel1);
    circuitLabel2->setBounds (layout.circuitLabel2);
    oct1Slider->setBounds (layout.oct1Knob);
    oct2Slider->setBounds (layout.oct2Knob);
    octDrySlider->setBounds (layout.dryKnob);
    ledIndicator->setBounds (layout.led);
    footswitch->setBounds (layout.footswitch);

    typeLabel->setBounds (layout.typeLabel);
    trackLabel->setBounds (layout.trackLabel);
    inLabel->setBounds (layout.inLabel);
    outLabel->setBounds (layout.outLabel);
    mixLabel->setBounds (layout.mixLabel);
    circuitMenu->setBounds (layout.circuitMenu);
    trackKnob->setBounds (layout.trackKnob);
    inKnob->setBounds (layout.inKnob);
    outKnob->setBounds (layout.outKnob);
    mixKnob->setBounds (layout.mixKnob);
    aboutBox->setBounds (layout.aboutBox);
}
