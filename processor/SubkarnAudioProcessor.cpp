#include "processor/SubkarnAudioProcessor.h"

#include "editor/SubkarnAudioProcessorEditor.h"
#include "editor/WindowManagerAtoms.h"
#include "resources/SubkarnAssets.h"

#include "services/documents/DocumentFiles.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/SystemFactoryPresets.h"

SubkarnAudioProcessor::SubkarnAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    creationTime = juce::Time::getMillisecondCounter();
    settings = std::make_unique<QV_PluginSettings> (getName() + ".qvs");

    // One 2x half-band polyphase IIR stage at maximum quality; the latency
    // stays fractional and the dry path is delayed to match it.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);

    for (const auto& info : subkarn::parameterTable)
        addFloatParameter (info);
    hqParameter = parameterList[subkarn::hqIndex];
    powerParameter = parameterList[subkarn::powerIndex];
    dryParameter = parameterList[subkarn::dryIndex];
    oct1Parameter = parameterList[subkarn::oct1Index];
    oct2Parameter = parameterList[subkarn::oct2Index];
    trackingParameter = parameterList[subkarn::trackingIndex];
    inputGainParameter = parameterList[subkarn::inputGainIndex];
    outputGainParameter = parameterList[subkarn::outputGainIndex];
    mixParameter = parameterList[subkarn::mixIndex];
    circuitParameter = parameterList[subkarn::circuitTypeIndex];

    // Only the circuits that exist are reachable, whatever the host sends.
    circuitParameter->maxNormalisedValue.store (subkarn::circuitValueCap());

    parameterLocks.fill (false);
    // Slots no parameter uses stay randomizable, as they always were; no
    // rule ever reads them.
    randomizableParameters.fill (true);
    for (const auto& info : subkarn::parameterTable)
        randomizableParameters[static_cast<size_t> (info.index)] = info.randomizable;

    firstPreparePending = true;
    keepRestoredValues = false;
    setEveryParameterNotifying (defaultValues());

    settings->load();

    // A system-wide install ships the factory presets outside the user's
    // presets tree; those this user has not had yet are copied in first.
    quorvia::copySystemFactoryPresets (*settings);

    // A new instance starts from the factory's "00 - INIT" when there is one.
    const auto initialPreset = quorvia::findInitialPreset (quorvia::fileFromStoredPath (settings->presetsPath));
    if (initialPreset != juce::File())
        loadPreset (initialPreset);

    // The news feed never blocks construction: the request, if any, is made
    // on the feed's own thread. The server is whatever the user or packager
    // put into the settings folder; with none, nothing is requested.
    // Both files are joined to the settings folder as files: a stored path
    // without its trailing separator must not put them beside the folder.
    const auto serverFile = quorvia::childOfStoredFolder (settings->settingsPath, "newsfeed-server.xml");
    newsfeed.start (quorvia::childOfStoredFolder (settings->settingsPath, "newsfeed.xml").getFullPathName(),
                    quorvia::NewsfeedServerConfig::load (serverFile),
                    settings->newsfeedDisabled);
}

SubkarnAudioProcessor::~SubkarnAudioProcessor()
{
    // The pitch tracker goes first, before any other member is torn down.
    tracker.stop();
}

QV_NewFloatParameter* SubkarnAudioProcessor::addFloatParameter (const subkarn::ParameterInfo& info)
{
    auto owned = std::make_unique<QV_NewFloatParameter> (*this, info);
    auto* raw = owned.get();
    jassert (getParameters().size() == info.index);
    addParameter (owned.release());
    parameterList[static_cast<size_t> (info.index)] = raw;
    return raw;
}

std::array<float, subkarn::numParameters> SubkarnAudioProcessor::currentValues() const
{
    std::array<float, subkarn::numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterList[i]->getValue();
    return values;
}

std::array<float, subkarn::numParameters> SubkarnAudioProcessor::defaultValues() const
{
    std::array<float, subkarn::numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterList[i]->getDefaultValue();
    return values;
}

void SubkarnAudioProcessor::setEveryParameterNotifying (const std::array<float, subkarn::numParameters>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Every value is pushed again (the engine picks up the power target
        // and circuit from it), but listeners hear only of values that this
        // changed. Format wrappers hand what they hear to the host with a
        // later block; JUCE's VST3 wrapper keeps quiet during a state restore
        // itself, so a needless report from an activation reached the host
        // after a state it restored next, and the host put the old values
        // back (Ardour reopening a session).
        const auto before = parameterList[i]->getValue();
        parameterList[i]->setValue (values[i]);
        if (parameterList[i]->getValue() != before)
            parameterList[i]->sendValueChangedMessageToListeners (parameterList[i]->getValue());
    }
}

void SubkarnAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareEngineBuffers (maximumExpectedSamplesPerBlock);

    const bool rateChanged = sampleRate != hostSampleRate;
    hostSampleRate = sampleRate;

    if (pictureWarmUp == nullptr)
        pictureWarmUp = std::make_unique<subkarn::assets::PictureWarmUp>();

    if (firstPreparePending)
    {
        prepareEngine (engineRateFor (hostSampleRate));
        refreshParameters();
        reset();
        setEveryParameterNotifying (keepRestoredValues ? currentValues() : defaultValues());
        firstPreparePending = false;
    }
    else if (rateChanged)
    {
        // The set-up restarts every filter and smoother; the values the user
        // set must come through it untouched.
        const auto remembered = currentValues();
        prepareEngine (engineRateFor (hostSampleRate));
        refreshParameters();
        reset();
        setEveryParameterNotifying (remembered);
    }

    // A host reads the latency right after activation.
    setLatencySamples (juce::roundToInt (engineLatency()));

    // JUCE's LV2 wrapper tells its host only of values that changed since
    // its last run and ignores a host's request for them, so a new instance
    // would leave the host showing 0 everywhere: it prepares the instance
    // once, right after creating it, and hears every value here.
    if (wrapperType == wrapperType_LV2)
        for (auto* parameter : parameterList)
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

bool SubkarnAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void SubkarnAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    for (int channel = ins; channel < outs && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* SubkarnAudioProcessor::createEditor()
{
    // The editor is the plug-in's first window in any host; its settings
    // window is made with it.
    subkarn::createWindowManagerAtoms();
    return new SubkarnAudioProcessorEditor (*this);
}

void SubkarnAudioProcessor::randomizeParameters (juce::Random& windowRandom)
{
    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        // One draw per parameter, used or not. JUCE's nextFloat is below 1
        // already (a draw that rounds to 1 becomes the largest float below).
        const auto r = windowRandom.nextFloat();

        auto* param = parameterList[i];
        if (param == circuitParameter)
        {
            // Among the circuits the table lets randomize pick (not Poly).
            circuitParameter->setRealValueNotifyingHost (static_cast<float> (random.nextInt (subkarn::numRandomCircuits())));
            continue;
        }

        if (parameterLocks[i] || ! randomizableParameters[i])
            continue;

        param->setValue (r);
        param->sendValueChangedMessageToListeners (r);
    }
}

juce::AudioProcessor* createPluginFilter()
{
    return new SubkarnAudioProcessor();
}
