#pragma once

// The About box: a dimmed overlay over the whole editor with the About
// panel in its middle. The window builds it hidden; its logo menu shows it
// and the panel's close button (or Escape) hides it again. While it is up
// the keyboard stays inside it; once it closes, the control that opened it
// has the keyboard again.

#include "services/about/QV_AboutGUI.h"
#include "services/desktop/FocusReturn.h"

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
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Hides the box and gives the keyboard back to the control that had
        it when the box was shown. */
    void close();

    QV_AboutGUI aboutPanel;
    const juce::Rectangle<int> panelSize { 0, 0, QV_AboutGUI::panelWidth, QV_AboutGUI::panelHeight };

private:
    FocusReturn focusReturn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_NewAboutComponent)
};

} // namespace quorvia
