#pragma once

#include "lookandfeel/SharedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's drawing style, in the theme's colours. The window sets one on
// itself, so every control without a look of its own inherits it: dark
// rounded popup menus with a rounded highlight bar, flat combo boxes without
// an arrow, fonts chosen by the component's name from the embedded faces,
// and what it shares with the colour knobs' look.
class pluginLookAndFeel : public quorvia::SharedLookAndFeel
{
public:
    pluginLookAndFeel();
    ~pluginLookAndFeel() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pluginLookAndFeel)
};
