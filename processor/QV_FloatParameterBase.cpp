/*
 * Sets up the shared base of every parameter: a version-1 id, the unit as the host's label, a
 * generic automatable non-meta non-inverted parameter, and a name answered whole at any length.
 */
#include "processor/QV_FloatParameterBase.h"

// The default stays in real units and is converted to 0 … 1 only when asked; the normalised value
// starts at 0 until a setter writes it.
QV_FloatParameterBase::QV_FloatParameterBase (const juce::String& identifier,
                                              const juce::String& parameterName,
                                              juce::NormalisableRange<float> realRange,
                                              const juce::String& unit,
                                              float defaultReal)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { identifier, 1 },
                                           parameterName,
                                           juce::AudioProcessorParameterWithIDAttributes()
                                               .withLabel (unit)
                                               .withCategory (juce::AudioProcessorParameter::genericParameter)
                                               .withMeta (false)
                                               .withAutomatable (true)
                                               .withInverted (false)),
      defaultRealValue (defaultReal),
      displayName (parameterName),
      unitLabel (unit),
      range (realRange)
{
}

// Returns displayName, fixed at construction.
juce::String QV_FloatParameterBase::getName (int) const
{
    // Hosts pass short limits for narrow strips; the whole name is still the
    // more useful answer than a cut one.
    return displayName;
}
