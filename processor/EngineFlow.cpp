// Per-block engine flow. Until the octave engine lands, blocks pass through.

#include "processor/SubkarnAudioProcessor.h"

double SubkarnAudioProcessor::engineRateFor (double hostRate) const noexcept
{
    return hqActive ? hostRate * 2.0 : hostRate;
}

void SubkarnAudioProcessor::prepareEngineBuffers (int) {}

void SubkarnAudioProcessor::prepareEngine (double) {}

void SubkarnAudioProcessor::refreshParameters() noexcept
{
    if (! parametersDirty.exchange (false, std::memory_order_relaxed))
        return;

    const auto circuit = juce::roundToInt (circuitParameter->getRealValue());
    if (circuit != appliedCircuit.load (std::memory_order_relaxed))
    {
        circuitIndex.store (circuit, std::memory_order_relaxed);
        appliedCircuit.store (circuit, std::memory_order_relaxed);
        circuitChanged.store (true, std::memory_order_relaxed);
    }
}

void SubkarnAudioProcessor::reset() {}

void SubkarnAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto ins = juce::jmin (getTotalNumInputChannels(), 2);
    for (int channel = ins; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
    refreshParameters();
}
