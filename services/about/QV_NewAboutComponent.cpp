#include "services/about/QV_NewAboutComponent.h"

namespace quorvia
{

QV_NewAboutComponent::QV_NewAboutComponent()
{
    setName ("aboutBox");
    addAndMakeVisible (aboutPanel);
    setVisible (false);
}

QV_NewAboutComponent::~QV_NewAboutComponent() = default;

void QV_NewAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x33000000));
}

void QV_NewAboutComponent::resized()
{
    aboutPanel.setBounds (getLocalBounds().withSizeKeepingCentre (panelSize.getWidth(), panelSize.getHeight()));
}

} // namespace quorvia
