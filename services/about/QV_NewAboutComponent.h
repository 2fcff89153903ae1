#pragma once

// The About box: a dimmed overlay over the whole editor with the About
// panel in its middle. The window builds it hidden; its logo menu shows it
// and the panel's close button hides it again.

#include "services/about/QV_AboutGUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvia
{

class QV_NewAboutComponent : public juce::Component
{
public:
    QV_NewAboutComponent();
    ~QV_NewAboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    QV_AboutGUI aboutPanel;
    const juce::Rectangle<int> panelSize { 0, 0, QV_AboutGUI::panelWidth, QV_AboutGUI::panelHeight };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_NewAboutComponent)
};

} // namespace quorvia
