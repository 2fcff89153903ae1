#pragma once

// The pedal window: every control of the editor laid out on the fixed
// 1400 x 1080 canvas. It turns control gestures into parameter changes and,
// every 50 ms, brings the processor's state back into the controls; the
// processor never calls it.

#include "editor/EditorLayout.h"
#include "editor/controls/FilmStripKnob.h"
#include "editor/controls/QV_Animation.h"
#include "editor/controls/QV_ColorKnob.h"
#include "editor/controls/QV_ComboBox.h"
#include "editor/controls/QV_ImageButton.h"
#include "editor/controls/QV_ResizableLabel.h"
#include "editor/controls/QV_ScaledImage.h"
#include "lookandfeel/QV_TextButton.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "services/about/QV_NewAboutComponent.h"
#include "services/desktop/DesktopOpenReport.h"
#include "services/newsfeed/QV_NewsFeedComponent.h"
#include "services/presets/QV_PresetMenu.h"
#include "services/settings/QV_SettingsDocumentWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SubkarnAudioProcessor;
class QV_NewFloatParameter;

class QV_Subkarn_Window final : public juce::Component,
                                public juce::Slider::Listener,
                                public juce::ComboBox::Listener,
                                public juce::Button::Listener,
                                private juce::FocusChangeListener
{
public:
    explicit QV_Subkarn_Window (SubkarnAudioProcessor& processor);
    ~QV_Subkarn_Window() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    // The editor's 50 ms tick: parameter values, circuit, locks, preset
    // name and news back into the controls, without notifying anyone.
    void refreshFromProcessor();

    // Label plates for the circuit in force, then a new layout pass.
    void updateCircuitLabels();

    // Logo menu: item ids and what choosing one does.
    enum LogoMenuItem
    {
        visitWebsiteItem = 1,
        openManualItem = 2,
        aboutItem = 4,
        settingsItem = 5,
        videosItem = 100,
        socialPageItem = 101,
        userGroupItem = 102,
        userAreaItem = 103,
        sizeSmallItem = 203,
        sizeDefaultItem = 204,
        sizeBigItem = 205,
        editItem = 999
    };
    void runLogoMenuItem (int itemId);
    quorvia::DesktopOpenReport& getDesktop() noexcept { return *desktop; }
    // The size item that names the editor's size, or 0 for a size between.
    int sizeItemInForce() const;

    // While on, the knobs, LED and footswitch are moved instead of played.
    void setLayoutEditMode (bool shouldBeOn);
    bool isInLayoutEditMode() const noexcept { return layoutEditMode; }

    // Bottom-row caption texts, left to right.
    static constexpr const char* typeCaption = "TYPE";
    static constexpr const char* trackCaption = "TRACK";
    static constexpr const char* inCaption = "IN";
    static constexpr const char* outCaption = "OUT";
    static constexpr const char* mixCaption = "MIX";

private:
    void createTopBar();
    void createPedal();
    void createBottomRow();
    void styleTopBarButton (QV_TextButton& button, const juce::String& name, const juce::String& text,
                            const juce::String& help);
    QV_NewFloatParameter* parameterFor (const juce::Slider* slider) const;
    quorvia::QV_ColorKnob* colourKnobFor (const juce::Slider* slider) const;
    void togglePowerOrHq (QV_NewFloatParameter& parameter);
    void setUpKeyboard();
    void globalFocusChanged (juce::Component*) override;
    juce::uint32 lockedMask() const;
    void markPresetModified();
    void setEditorSize (int width, int height);
    void synchroniseLocks();
    void refreshBottomCaptions();
    void handOverNews();
    subkarn::editor::PictureSizes pictureSizes() const;

    SubkarnAudioProcessor& processor;

    // Declared first so that it outlives every control drawn with it.
    std::unique_ptr<pluginLookAndFeel> lookAndFeel;

    juce::Image backgroundImage, pedalPicture, circuitLabelImage1, circuitLabelImage2;
    std::unique_ptr<quorvia::QV_ScaledImage> pedalImage, circuitLabel1, circuitLabel2;
    std::unique_ptr<quorvia::QV_NewAboutComponent> aboutBox;
    std::unique_ptr<quorvia::QV_SettingsDocumentWindow> settingsWindow;
    // The logo menu's pages, and a message when the desktop cannot open one.
    std::unique_ptr<quorvia::DesktopOpenReport> desktop;

    std::unique_ptr<juce::Drawable> logoDrawable;
    std::unique_ptr<quorvia::QV_ComboBox> logoMenu;
    std::unique_ptr<quorvia::QV_PresetMenu> presetMenu;
    std::unique_ptr<QV_TextButton> prevButton, nextButton, saveButton, delButton, resetButton, randButton, hqButton;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<quorvia::QV_NewsFeedComponent> newsButton;

    std::unique_ptr<quorvia::FilmStripKnob> oct1Slider, oct2Slider, octDrySlider;
    std::unique_ptr<QV_Animation> ledIndicator;
    std::unique_ptr<quorvia::QV_ImageButton> footswitch;

    std::unique_ptr<QV_ResizableLabel> inLabel, outLabel, mixLabel, trackLabel, typeLabel;
    std::unique_ptr<quorvia::QV_ColorKnob> inKnob, outKnob, mixKnob, trackKnob;
    std::unique_ptr<quorvia::QV_ComboBox> circuitMenu;

    juce::Array<quorvia::FilmStripKnob*> knobList;
    juce::Array<QV_Animation*> animationList;
    juce::Array<quorvia::QV_ImageButton*> imageButtonList;

    // The knob whose drag, wheel step, key or reset is under way, and
    // whether its host gesture has begun: it begins with the first change,
    // so a click that moves nothing tells the host nothing.
    juce::Slider* gestureSlider = nullptr;
    bool gestureBegun = false;
    juce::uint32 lastLockedMask = 0;
    // The control that last had the keyboard, which gets it back when the
    // window around the editor takes it.
    juce::Component::SafePointer<juce::Component> lastFocusedControl;

    // A control the pointer clicked has the keyboard without a ring, as in
    // every desktop toolkit: the ring is for finding the keyboard, and the
    // player already knows where they clicked. It comes back once the
    // keyboard moves on to another control of the window (Tab).
    struct ClickWatcher final : juce::MouseListener
    {
        explicit ClickWatcher (QV_Subkarn_Window& w) : window (w) {}
        void mouseDown (const juce::MouseEvent& e) override;
        QV_Subkarn_Window& window;
    };
    ClickWatcher clickWatcher { *this };
    juce::Component::SafePointer<juce::Component> clickedControl;

    bool layoutEditMode = false;
    bool newsHandedOver = false;
    bool newsReadHandedOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_Subkarn_Window)
};
