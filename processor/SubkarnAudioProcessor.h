#pragma once

#include "engine/DryDelayLine.h"
#include "engine/HalfBandOversampler.h"
#include "engine/QV_ThreadedYin.h"
#include "engine/dsp/OctaveVoice.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "processor/HostStateRestore.h"
#include "processor/ParameterTable.h"
#include "processor/PluginFormatFlags.h"
#include "processor/QV_NewFloatParameter.h"
#include "services/newsfeed/QV_NewsfeedProcessor.h"
#include "services/presets/PresetTarget.h"
#include "services/settings/QV_PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace subkarn::assets
{
class PictureWarmUp;
}

// One plug-in instance: owns the parameters, the engine, the services and
// the state the host saves. Built on the host's main thread; processBlock
// runs on the audio thread; everything else stays on the main thread.
class SubkarnAudioProcessor final : public juce::AudioProcessor,
                                    public quorvia::PresetTarget,
                                    public subkarn::HostStateRestore
{
public:
    SubkarnAudioProcessor();
    ~SubkarnAudioProcessor() override;

    const juce::String getName() const override { return "Subkarn"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    // LV2 hosts list every program of the bundle as a preset by its name, and
    // the one program here has none: the LV2 build offers no program, so no
    // nameless entry appears in a host's preset menu.
    int getNumPrograms() override { return wrapperType == wrapperType_LV2 ? 0 : 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    juce::String restoreHostState (const void* data, std::size_t size) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // State and preset document (message thread). Applying a document
    // brings every value into its parameter's range; the host-only part
    // (window size, HQ, the loaded preset and the locks) is read only from
    // the host's own state, never from a preset file.
    void writeStateDocument (juce::XmlElement& element) const;
    void applyStateDocument (const juce::XmlElement& element);

    // The preset library's view of the instance: the preset fields of the
    // document (host-only ones left out), applying one, and randomize, which
    // draws one value per parameter from the window's generator and picks a
    // circuit with `random`. Which preset is loaded is the inherited
    // loadedPreset().
    void writePresetDocument (juce::XmlElement& element) override;
    void applyPresetDocument (const juce::XmlElement& element) override { applyStateDocument (element); }
    void randomizeParameters (juce::Random& windowRandom) override;

    QV_NewFloatParameter& parameter (int index) const { return *parameterList[static_cast<size_t> (index)]; }

    //==========================================================================
    // Shared with the editor and the preset library (message thread).
    std::unique_ptr<QV_PluginSettings> settings;
    int editorWidth = 700;
    int editorHeight = 540;
    bool writingPresetFile = false;
    std::array<bool, subkarn::maxParameterSlots> parameterLocks {};
    std::array<bool, subkarn::maxParameterSlots> randomizableParameters {};
    juce::Random random;
    juce::uint32 creationTime = 0;
    const subkarn::PluginFormatFlags formatFlags;

    QV_NewFloatParameter* hqParameter = nullptr;
    QV_NewFloatParameter* powerParameter = nullptr;
    QV_NewFloatParameter* dryParameter = nullptr;
    QV_NewFloatParameter* oct1Parameter = nullptr;
    QV_NewFloatParameter* oct2Parameter = nullptr;
    QV_NewFloatParameter* trackingParameter = nullptr;
    QV_NewFloatParameter* inputGainParameter = nullptr;
    QV_NewFloatParameter* outputGainParameter = nullptr;
    QV_NewFloatParameter* mixParameter = nullptr;
    QV_NewFloatParameter* circuitParameter = nullptr;
    std::array<QV_NewFloatParameter*, subkarn::numParameters> parameterList {};

    static constexpr int maxCircuitIndex = subkarn::maxCircuitIndex;

    //==========================================================================
    // Words written by parameters on any thread and read by the audio
    // thread's refresh: single words, relaxed atomics.
    std::atomic<int> circuitIndex { 0 };
    std::atomic<int> appliedCircuit { -1 };
    std::atomic<bool> circuitChanged { false };
    std::atomic<bool> parametersDirty { true };
    std::atomic<float> powerTarget { 0.0f };

    // Name of the circuit the audio thread applied last (empty before the
    // first refresh). Safe from any thread: looked up by index.
    const char* circuitName() const noexcept { return subkarn::circuitName (appliedCircuit.load (std::memory_order_relaxed)); }

    double hostSampleRate = 44100.0;
    bool firstPreparePending = true;
    bool keepRestoredValues = false;

    //==========================================================================
    // Engine state: prepared on the activation thread, then owned by the
    // audio thread (public for the tests and benchmarks, which read it
    // between blocks).
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    OnePoleSmoother powerSmoother;
    OnePoleSmoother mixSmoother;
    juce::AudioBuffer<float> dryBuffer;
    std::array<DryDelayLine, 2> dryDelay;
    std::array<OctaveVoice, 2> voices;
    // JUCE's 2x stage as designed for HQ: the latency it reports is the
    // engine's. The same filter runs as halfBand, both channels at once.
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    HalfBandOversampler halfBand;
    float lastPitch = 10.0f;

    bool isHqActive() const noexcept { return hqActive; }
    // Oversampler latency in host samples while HQ is on, otherwise 0.
    float engineLatency() const noexcept;

private:
    QV_NewFloatParameter* addFloatParameter (const subkarn::ParameterInfo& info);
    void setEveryParameterNotifying (const std::array<float, subkarn::numParameters>& values);
    std::array<float, subkarn::numParameters> currentValues() const;
    std::array<float, subkarn::numParameters> defaultValues() const;

    // Engine seams (filled in by the engine code).
    void prepareEngineBuffers (int maximumBlockSize);
    void prepareEngine (double engineRate);
    void refreshParameters() noexcept;
    double engineRateFor (double hostRate) const noexcept;
    void processEngineBlock (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void renderVoices (juce::dsp::AudioBlock<float> block) noexcept;
    void mixDry (juce::AudioBuffer<float>& buffer, int start, int numSamples, int numChannels) noexcept;
    void recoverFromNonFinite (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

    // The loaded preset and the locks of a host state (message thread).
    void restoreLoadedPreset (const juce::XmlElement& element);
    bool restoringHostState = false;

    bool hqActive = false;
    int preparedBlockSize = 0;

    // Made at the first activation: a host that activates the plug-in has
    // it in a track, and its window is likely to open soon.
    std::unique_ptr<subkarn::assets::PictureWarmUp> pictureWarmUp;

public:
    // The maker's news, downloaded once per instance on its own thread.
    quorvia::QV_NewsfeedProcessor newsfeed;

    // Last member, so that it goes first: the tracker thread must stop before
    // anything it could touch is destroyed.
    quorvia::QV_ThreadedYin tracker;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubkarnAudioProcessor)
};

// Creates a new processor; the caller owns it.
juce::AudioProcessor* createPluginFilter();
