// Per-block engine flow: parameter refresh, dry copy, pitch-tracker hand-off
// and read-back, the two octave voices (2x oversampled in HQ mode) and the
// power and mix crossfades with the dry signal.

#include "processor/SubkarnAudioProcessor.h"

#include <cmath>

static_assert (subkarn::numCircuits == OctaveVoice::numCircuits, "one circuit table row per circuit the voice models");

namespace
{
// x - x is 0 for every finite x and NaN for a NaN or an infinity, so one
// subtraction and one add per sample tell whether a run is all finite.
// Eight independent sums keep it off the add latency and let the compiler
// use vector registers without reassociating anything.
bool allFinite (const float* samples, int numSamples) noexcept
{
    float probe[8] = {};
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
        for (int k = 0; k < 8; ++k)
            probe[k] += samples[i + k] - samples[i + k];
    for (; i < numSamples; ++i)
        probe[0] += samples[i] - samples[i];

    float all = 0.0f;
    for (const float p : probe)
        all += p;
    return all == 0.0f;
}

// The states a NaN would stay in forever. Checked every block because a
// poisoned divider chain does not always show in the output: Raw Synth
// passes x times a held square wave and would just lose its sub-octaves.
bool voiceStateLooksFinite (const OctaveVoice& v) noexcept
{
    const double sum = v.trackingFilter.ic1eq + v.trackingFilter.ic2eq
                       + v.oct1Resonator.ic1eq + v.oct1Resonator.ic2eq
                       + v.oct2Resonator.ic1eq + v.oct2Resonator.ic2eq
                       + static_cast<double> (v.inputFilter.state + v.dividerFilters[0].state
                                              + v.dividerFilters[1].state + v.dividerFilters[2].state
                                              + v.oct1Filter.state + v.oct2Filter.state
                                              + v.driveToneLowPass.state + v.envelope);
    return std::isfinite (sum);
}

void recoverSmoother (OnePoleSmoother& s) noexcept
{
    if (! std::isfinite (s.state))
        s.state = 0.0f;
}
} // namespace

double SubkarnAudioProcessor::engineRateFor (double hostRate) const noexcept
{
    return hqActive ? hostRate * 2.0 : hostRate;
}

float SubkarnAudioProcessor::engineLatency() const noexcept
{
    return hqActive ? oversampler->getLatencyInSamples() : 0.0f;
}

void SubkarnAudioProcessor::prepareEngineBuffers (int maximumBlockSize)
{
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    dryBuffer.setSize (2, preparedBlockSize);
    halfBand.prepare (preparedBlockSize);
}

void SubkarnAudioProcessor::prepareEngine (double engineRate)
{
    const double hostRate = hostSampleRate;

    for (size_t c = 0; c < voices.size(); ++c)
    {
        // Sized for the HQ rate whatever the mode, so that an HQ switch on
        // the audio thread finds all the room it needs.
        dryDelay[c].reserveFor (hostRate * 2.0);
        dryDelay[c].prepare (engineRate);

        voices[c].reserveForSampleRate (hostRate * 2.0);
        voices[c].precomputeShaper (hostRate);
        voices[c].precomputeShaper (hostRate * 2.0);
        voices[c].prepare (engineRate);
        voices[c].setCircuit (circuitIndex.load (std::memory_order_relaxed));
    }

    tracker.setup (hostRate);

    // State 0: right after a set-up the output is dry and the processed
    // signal fades in.
    powerSmoother.prepare (hostRate);
    mixSmoother.prepare (hostRate);

    // The voices lost their tracking scaling; the refresh puts it back.
    parametersDirty.store (true, std::memory_order_relaxed);
}

void SubkarnAudioProcessor::refreshParameters() noexcept
{
    // HQ compares as on/off: a host value between the steps must not run a
    // set-up every block.
    const bool hqWanted = subkarn::isSwitchOn (hqParameter->getValue());
    if (hqWanted != hqActive)
    {
        hqActive = hqWanted;
        halfBand.reset();
        prepareEngine (engineRateFor (hostSampleRate));
    }

    if (! parametersDirty.exchange (false, std::memory_order_relaxed))
        return;

    const auto circuit = subkarn::circuitForValue (circuitParameter->getValue());
    if (circuit != appliedCircuit.load (std::memory_order_relaxed))
    {
        for (auto& voice : voices)
            voice.setCircuit (circuit);
        circuitIndex.store (circuit, std::memory_order_relaxed);
        appliedCircuit.store (circuit, std::memory_order_relaxed);
        circuitChanged.store (true, std::memory_order_relaxed);
    }

    const float tracking = trackingParameter->getValue();
    const float dry = dryParameter->getValue();
    const float oct1 = oct1Parameter->getValue();
    const float oct2 = oct2Parameter->getValue();
    // 1 at OCT2 = 0, rising steeply towards the top of the knob.
    const float driveGain = (std::pow (32.1111107f, oct2) * 0.032142859f - 0.032142859f) * 100000.0f / 43.0f + 1.0f;

    for (auto& voice : voices)
    {
        voice.setTracking (tracking);
        voice.dryLevel.target = dry;
        voice.oct1Level.target = oct1;
        voice.oct2Level.target = oct2;
        voice.driveGain = static_cast<double> (driveGain);
    }

    inputGain = std::pow (10.0f, 0.05f * inputGainParameter->getRealValue());
    outputGain = std::pow (10.0f, 0.05f * outputGainParameter->getRealValue());
    mixSmoother.target = mixParameter->getValue();
}

void SubkarnAudioProcessor::reset()
{
    halfBand.reset();
}

void SubkarnAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Subnormals flushed to zero for the whole block, dry path and
    // crossfades included: every sample handed back comes out of arithmetic
    // done in this mode, so none of them is subnormal.
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const auto ins = juce::jmin (getTotalNumInputChannels(), 2);
    for (int channel = ins; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Nothing is sized before the first preparation: pass the input through.
    if (preparedBlockSize <= 0)
        return;

    // A host that sends more than it announced gets it in prepared-size
    // pieces rather than an allocation or an overrun.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processEngineBlock (buffer, start, juce::jmin (preparedBlockSize, numSamples - start));
}

void SubkarnAudioProcessor::processEngineBlock (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // Before the refresh: a set-up inside it (an HQ switch) must find the
    // tracker already in this block's mode, or a bounce would depend on
    // whether the tracker thread got to the ring's reset first.
    const bool offline = isNonRealtime();
    tracker.setAnalysisOnCaller (offline);

    powerSmoother.target = powerTarget.load (std::memory_order_relaxed);
    refreshParameters();

    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);
    if (numChannels == 0)
        return;

    // Non-finite input is caught where it ends up: in the output (through
    // the dry path) or in the voices' states, both probed below.
    dryBuffer.setSize (numChannels, numSamples, false, false, true);
    if (buffer.hasBeenCleared())
        dryBuffer.clear();
    else
        for (int c = 0; c < numChannels; ++c)
            dryBuffer.copyFrom (c, 0, buffer, c, start, numSamples);

    if (tracker.isThreadRunning())
    {
        // A live host never waits for the tracker. An offline bounce
        // analyses here, at once: otherwise the tracking filter would depend
        // on how fast the machine renders, and no two bounces would sound
        // alike. It also takes a set-up's pending tracker restart first, or
        // the ring would refuse this block.
        if (offline)
            tracker.analysePending();
        tracker.pushHostBlock (buffer.getReadPointer (0, start), numSamples);
        if (offline)
            tracker.analysePending();

        float pitch = -1.0f;
        if (tracker.takeNewResult (pitch) && std::isfinite (pitch) && ! std::signbit (pitch) && pitch != lastPitch)
        {
            lastPitch = pitch;
            for (auto& voice : voices)
                voice.trackingCutoff.target = juce::jmin (19000.0f, voice.trackingMultiplier * pitch);
        }
    }

    const bool stereo = getTotalNumInputChannels() == 2 && getTotalNumOutputChannels() == 2 && numChannels == 2;
    const int renderedChannels = stereo ? 2 : 1;
    renderVoices (juce::dsp::AudioBlock<float> (buffer)
                      .getSubBlock (static_cast<size_t> (start), static_cast<size_t> (numSamples))
                      .getSubsetChannelBlock (0, static_cast<size_t> (renderedChannels)));

    if (! stereo)
        for (int c = 1; c < juce::jmin (buffer.getNumChannels(), getTotalNumOutputChannels()); ++c)
            buffer.copyFrom (c, start, buffer, 0, start, numSamples);

    mixDry (buffer, start, numSamples, renderedChannels);

    bool finite = true;
    for (int c = 0; c < renderedChannels; ++c)
        finite = allFinite (buffer.getReadPointer (c, start), numSamples) && finite;
    for (const auto& voice : voices)
        finite = voiceStateLooksFinite (voice) && finite;

    if (! finite)
        recoverFromNonFinite (buffer, start, numSamples);
}

void SubkarnAudioProcessor::renderVoices (juce::dsp::AudioBlock<float> block) noexcept
{
    const int latency = juce::roundToInt (engineLatency());
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    const auto run = [this] (float* const* samples, int numChannels, int n) noexcept {
        if (numChannels == 2)
            OctaveVoice::processPair (voices[0], voices[1], samples[0], samples[1], n, inputGain, outputGain);
        else
            voices[0].processBlock (samples[0], n, inputGain, outputGain);
    };

    const auto numChannels = static_cast<int> (block.getNumChannels());
    const auto numSamples = static_cast<int> (block.getNumSamples());
    float* channels[2] = { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    if (hqActive)
    {
        run (halfBand.processUp (channels, numChannels, numSamples), numChannels, 2 * numSamples);
        halfBand.processDown (channels, numChannels, numSamples);
    }
    else
    {
        run (channels, numChannels, numSamples);
    }
}

void SubkarnAudioProcessor::mixDry (juce::AudioBuffer<float>& buffer, int start, int numSamples, int numChannels) noexcept
{
    if (hqActive)
    {
        // The dry signal waits in its delay line for the oversampler's
        // latency; dryBuffer takes the delayed signal in place. Outside HQ
        // the lines are not read, and every switch into HQ starts them from
        // silence, so they are only written here.
        const float latency = engineLatency();
        for (int c = 0; c < numChannels; ++c)
            dryDelay[static_cast<size_t> (c)].delayInPlace (dryBuffer.getWritePointer (c), numSamples, latency);
    }

    const float* dry[2] = { dryBuffer.getReadPointer (0), dryBuffer.getReadPointer (numChannels > 1 ? 1 : 0) };
    float* wet[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (numChannels > 1 ? 1 : 0, start) };

    // Once both crossfades have reached their targets a step leaves them
    // where they are, and the same mix applies to every sample: one plain
    // loop per channel, with the very results the per-sample steps give.
    const auto settled = [] (const OnePoleSmoother& s) noexcept {
        return s.state * s.coef + s.target * s.oneMinusCoef == s.state;
    };
    if (settled (mixSmoother) && settled (powerSmoother))
    {
        const float m = mixSmoother.state;
        const float p = powerSmoother.state;
        for (int c = 0; c < numChannels; ++c)
        {
            const float* d = dry[c];
            float* w = wet[c];
            for (int i = 0; i < numSamples; ++i)
                w[i] = d[i] * (1.0f - p) + p * (d[i] * (1.0f - m) + w[i] * m);
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = mixSmoother.process();
        const float p = powerSmoother.process();
        for (int c = 0; c < numChannels; ++c)
            wet[c][i] = dry[c][i] * (1.0f - p) + p * (dry[c][i] * (1.0f - m) + wet[c][i] * m);
    }
}

void SubkarnAudioProcessor::recoverFromNonFinite (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // A NaN or infinity from the host (or a blow-up inside) would otherwise
    // live on in every recursive state. Clear those states and hand the host
    // a finite block; the next block is clean.
    for (auto& voice : voices)
        voice.recoverFromNonFinite();
    for (auto& line : dryDelay)
        line.clear();
    halfBand.reset();
    recoverSmoother (powerSmoother);
    recoverSmoother (mixSmoother);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c, start);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}
