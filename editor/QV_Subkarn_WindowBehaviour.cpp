// What the window does once it is built: its menus, the listener callbacks
// that turn gestures into parameter changes, the 50 ms refresh that brings
// the processor's state back, the label plates and the layout edit mode.

#include "editor/QV_Subkarn_Window.h"

#include "editor/WebAddresses.h"
#include "processor/SubkarnAudioProcessor.h"
#include "resources/SubkarnAssets.h"


using subkarn::assets::Picture;

//==============================================================================
void QV_Subkarn_Window::runLogoMenuItem (int itemId)
{
    switch (itemId)
    {
        case visitWebsiteItem: desktop->openWebAddress ("the Quorvia website", subkarn::web::makerSite); break;
        case openManualItem: desktop->openWebAddress ("the online manual", subkarn::web::manual); break;
        case videosItem: desktop->openWebAddress ("the Quorvia YouTube page", subkarn::web::videos); break;
        case socialPageItem: desktop->openWebAddress ("the Facebook page", subkarn::web::socialPage); break;
        case userGroupItem: desktop->openWebAddress ("the Facebook user group", subkarn::web::userGroup); break;
        case userAreaItem: desktop->openWebAddress ("the Quorvia user area", subkarn::web::userArea); break;
        case sizeSmallItem: setEditorSize (subkarn::editor::minimumWidth, subkarn::editor::minimumHeight); break;
        case sizeDefaultItem: setEditorSize (subkarn::editor::defaultWidth, subkarn::editor::defaultHeight); break;
        case sizeBigItem: setEditorSize (subkarn::editor::maximumWidth, subkarn::editor::maximumHeight); break;
        case aboutItem:
            aboutBox->setVisible (true);
            aboutBox->toFront (false);
            break;
        case settingsItem: settingsWindow->showSettings(); break;
        case editItem: setLayoutEditMode (! layoutEditMode); break;
        default: break;
    }
}

int QV_Subkarn_Window::sizeItemInForce() const
{
    using namespace subkarn::editor;
    const auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (editor == nullptr)
        return 0;
    const std::pair<int, int> sizes[] = { { sizeSmallItem, minimumWidth },
                                          { sizeDefaultItem, defaultWidth },
                                          { sizeBigItem, maximumWidth } };
    for (auto [item, width] : sizes)
        if (editor->getWidth() == width)
            return item;
    return 0;
}

void QV_Subkarn_Window::setEditorSize (int width, int height)
{
    // The three sizes lie within the constrainer's limits; the position
    // stays, and the editor's resized() rescales the window. Every control
    // goes back to its place, wherever edit mode moved it.
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        editor->setBounds (editor->getX(), editor->getY(), width, height);
    resized();
}

void QV_Subkarn_Window::setLayoutEditMode (bool shouldBeOn)
{
    layoutEditMode = shouldBeOn;
    const auto alpha = shouldBeOn ? 127.0f / 255.0f : 1.0f;
    for (auto* knob : knobList)
    {
        knob->setDragMode (shouldBeOn);
        knob->setAlpha (alpha);
    }
    for (auto* animation : animationList)
    {
        animation->setDragMode (shouldBeOn);
        animation->setAlpha (alpha);
    }
    for (auto* button : imageButtonList)
    {
        button->setDragMode (shouldBeOn);
        button->setAlpha (alpha);
    }
    // Nothing moved in edit mode is kept: leaving it lays every control out
    // again, over its printed scale.
    if (! shouldBeOn)
        resized();
    repaint();
}

//==============================================================================
QV_NewFloatParameter* QV_Subkarn_Window::parameterFor (const juce::Slider* slider) const
{
    if (slider == oct1Slider.get())
        return processor.oct1Parameter;
    if (slider == oct2Slider.get())
        return processor.oct2Parameter;
    if (slider == octDrySlider.get())
        return processor.dryParameter;
    if (slider == inKnob.get())
        return processor.inputGainParameter;
    if (slider == outKnob.get())
        return processor.outputGainParameter;
    if (slider == mixKnob.get())
        return processor.mixParameter;
    if (slider == trackKnob.get())
        return processor.trackingParameter;
    return nullptr;
}

quorvia::QV_ColorKnob* QV_Subkarn_Window::colourKnobFor (const juce::Slider* slider) const
{
    for (auto* knob : { inKnob.get(), outKnob.get(), mixKnob.get(), trackKnob.get() })
        if (slider == knob)
            return knob;
    return nullptr;
}

void QV_Subkarn_Window::markPresetModified()
{
    presetMenu->soundEdited();
}

// Every change of a knob the user makes (drag, wheel, key, typed value,
// double-click or Alt-click reset) arrives here between a drag start and
// end, which JUCE and our knobs send around each of them. The host gesture
// opens with the first value that differs and closes with the drag's end;
// a change outside any drag is a gesture of its own.
void QV_Subkarn_Window::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = parameterFor (slider);
    if (parameter == nullptr)
        return;
    const auto value = static_cast<float> (slider->getValue());
    if (value == parameter->getValue())
        return;

    const auto withinDrag = slider == gestureSlider;
    if (! withinDrag || ! gestureBegun)
        parameter->beginChangeGesture();
    gestureBegun = withinDrag;
    parameter->setValueNotifyingHost (value);
    if (! withinDrag)
        parameter->endChangeGesture();

    markPresetModified();
    if (auto* colourKnob = colourKnobFor (slider))
        colourKnob->showValueDisplay();
}

void QV_Subkarn_Window::sliderDragStarted (juce::Slider* slider)
{
    if (parameterFor (slider) == nullptr)
        return;
    gestureSlider = slider;
    gestureBegun = false;
    if (auto* colourKnob = colourKnobFor (slider))
        colourKnob->showValueDisplay();
}

void QV_Subkarn_Window::sliderDragEnded (juce::Slider* slider)
{
    if (slider != gestureSlider)
        return;
    if (gestureBegun)
        if (auto* parameter = parameterFor (slider))
            parameter->endChangeGesture();
    gestureSlider = nullptr;
    gestureBegun = false;
}

void QV_Subkarn_Window::comboBoxChanged (juce::ComboBox* box)
{
    if (box == logoMenu.get())
    {
        const auto chosen = logoMenu->getSelectedId();
        runLogoMenuItem (chosen);
        // No item stays selected, so the same one can be chosen again.
        if (chosen != 0)
            logoMenu->setSelectedId (0, juce::sendNotificationAsync);
        return;
    }

    if (box == circuitMenu.get())
    {
        const auto id = circuitMenu->getSelectedId();
        if (id <= 0 || id - 1 == subkarn::circuitForValue (processor.circuitParameter->getValue()))
            return;
        // One gesture around the change, so hosts record it as automation
        // like any knob turn.
        auto& circuit = *processor.circuitParameter;
        circuit.beginChangeGesture();
        circuit.setRealValueNotifyingHost (static_cast<float> (id - 1));
        circuit.endChangeGesture();
        markPresetModified();
        // The plates follow the menu at once, not only once the audio thread
        // has applied the circuit: a host that is not processing (stopped
        // transport, a sleeping track, a Standalone without an audio device)
        // would otherwise leave the old plates under the new name.
        updateCircuitLabels();
    }
}

void QV_Subkarn_Window::togglePowerOrHq (QV_NewFloatParameter& parameter)
{
    const auto newValue = subkarn::isSwitchOn (parameter.getValue()) ? 0.0f : 1.0f;
    parameter.beginChangeGesture();
    parameter.setValue (newValue);
    parameter.sendValueChangedMessageToListeners (newValue);
    parameter.endChangeGesture();
    // No preset carries HQ, so switching it edits no preset.
    if (&parameter != processor.hqParameter)
        markPresetModified();
}

void QV_Subkarn_Window::buttonClicked (juce::Button* button)
{
    if (presetMenu->handlePresetButton (*button))
        return;
    if (button == hqButton.get())
        togglePowerOrHq (*processor.hqParameter);
    else if (button == footswitch.get())
        togglePowerOrHq (*processor.powerParameter);
}

//==============================================================================
void QV_Subkarn_Window::synchroniseLocks()
{
    // The order the processor's lock table is written in: large knobs last
    // to first, the colour knobs, the image buttons last to first.
    juce::Array<QV_FloatParameterBase*> lockable;
    std::vector<int> withoutMenu;
    for (int i = knobList.size(); --i >= 0;)
        lockable.add (knobList.getUnchecked (i)->getParameter());
    for (auto* knob : { inKnob.get(), outKnob.get(), mixKnob.get(), trackKnob.get() })
        lockable.add (knob->getParameter());
    for (int i = imageButtonList.size(); --i >= 0;)
    {
        auto* button = imageButtonList.getUnchecked (i);
        if (button->getContextMenu() != nullptr)
            lockable.add (button->getParameter());
        else if (button->getParameterIndex() >= 0)
            withoutMenu.push_back (button->getParameterIndex());
    }
    lockable.removeAllInstancesOf (nullptr);

    for (auto* parameter : lockable)
    {
        if (parameter->unlockAllRequested.load())
            for (auto* other : lockable)
            {
                other->locked = false;
                other->unlockAllRequested = false;
            }
        processor.parameterLocks[static_cast<size_t> (parameter->getParameterIndex())] = parameter->locked.load();
    }
    for (auto index : withoutMenu)
        processor.parameterLocks[static_cast<size_t> (index)] = false;

    // The padlocks follow a lock chosen in a knob's menu or restored.
    if (const auto mask = lockedMask(); mask != lastLockedMask)
    {
        lastLockedMask = mask;
        repaint();
    }
}

void QV_Subkarn_Window::handOverNews()
{
    auto& feed = processor.newsfeed;
    if (! feed.active)
        return;
    if (! newsHandedOver && feed.newsReady)
    {
        newsHandedOver = true;
        newsButton->showFeed (feed);
    }
    if (! newsReadHandedOver && newsButton->newsOpened)
    {
        newsReadHandedOver = true;
        if (feed.hasUnread)
            feed.markAllRead();
        newsButton->showFeed (feed);
    }
}

void QV_Subkarn_Window::refreshBottomCaptions()
{
    const std::pair<QV_ResizableLabel*, quorvia::QV_ColorKnob*> rows[] = {
        { trackLabel.get(), trackKnob.get() },
        { inLabel.get(), inKnob.get() },
        { outLabel.get(), outKnob.get() },
        { mixLabel.get(), mixKnob.get() },
    };
    const char* captions[] = { trackCaption, inCaption, outCaption, mixCaption };
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        auto [label, knob] = rows[i];
        auto* parameter = knob->getParameter();
        const auto text = knob->isValueDisplayOn() && parameter != nullptr
                              ? parameter->getText (parameter->getValue(), 2)
                              : juce::String (captions[i]);
        label->setText (text, juce::dontSendNotification);
    }
}

void QV_Subkarn_Window::refreshFromProcessor()
{
    // Whatever loaded or restored a preset (the bar, the host's preset
    // browser or its state), the bar shows what the processor has loaded.
    presetMenu->refresh();

    synchroniseLocks();
    handOverNews();

    ledIndicator->setValue (static_cast<double> (processor.powerParameter->getValue()), juce::dontSendNotification);

    // The audio thread raises the flag when it applies a circuit. A preset or
    // state loaded while nothing is processed (stopped host, a Standalone
    // without an audio device) sets the circuit without any block, so a menu
    // that names another circuit than the parameter holds is brought back too.
    const auto circuitId = processor.circuitIndex.load (std::memory_order_relaxed) + 1;
    if (processor.circuitChanged.exchange (false) || circuitMenu->getSelectedId() != circuitId)
    {
        circuitMenu->setSelectedId (circuitId, juce::dontSendNotification);
        updateCircuitLabels();
    }

    for (auto* knob : knobList)
        if (auto* parameter = knob->getParameter())
            knob->setValue (static_cast<double> (parameter->getValue()), juce::dontSendNotification);
    for (auto* knob : { inKnob.get(), outKnob.get(), mixKnob.get(), trackKnob.get() })
        if (auto* parameter = knob->getParameter())
            knob->setValue (static_cast<double> (parameter->getValue()), juce::dontSendNotification);
    hqButton->setToggleState (subkarn::isSwitchOn (processor.hqParameter->getValue()), juce::dontSendNotification);

    refreshBottomCaptions();
}

//==============================================================================
namespace
{
Picture pictureFor (subkarn::SecondPlate plate)
{
    switch (plate)
    {
        case subkarn::SecondPlate::filterEnvelope: return Picture::plateFiltEnv;
        case subkarn::SecondPlate::drive: return Picture::plateDrive;
        case subkarn::SecondPlate::square2:
        case subkarn::SecondPlate::unchanged: break;
    }
    return Picture::plateSquare2;
}
} // namespace

void QV_Subkarn_Window::updateCircuitLabels()
{
    circuitLabelImage1 = subkarn::assets::picture (Picture::plateSquare1);
    circuitLabel1->setImage (circuitLabelImage1);

    const auto index = processor.circuitIndex.load (std::memory_order_relaxed);
    if (index >= 0 && index < subkarn::numCircuits)
    {
        const auto& circuit = subkarn::circuitTable[static_cast<size_t> (index)];
        if (circuit.secondPlate != subkarn::SecondPlate::unchanged)
        {
            circuitLabelImage2 = subkarn::assets::picture (pictureFor (circuit.secondPlate));
            circuitLabel2->setImage (circuitLabelImage2);
        }
        circuitLabel1->setVisible (circuit.firstPlateShown);
        circuitLabel2->setVisible (circuit.secondPlateShown);
    }
    else
    {
        circuitLabel1->setVisible (false);
        circuitLabel2->setVisible (false);
    }
    resized();
}
