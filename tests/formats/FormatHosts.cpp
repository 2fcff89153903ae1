/*
 * Loads the built plug-in in one of three formats and puts each behind the HostedInstance
 * interface, so the tests can restore and save state, set and read parameters, and prepare and
 * process blocks the same way for every format. CLAP goes through the project's own host classes;
 * VST3 and LV2 go through JUCE's plug-in hosting, which loadWithJuce finds and instantiates. State
 * moves between formats as the plug-in's own binary XML document. The JUCE path wraps it in a VST3
 * "IComponent" container, or splices it as base-64 into the LV2 state's string property. It
 * unwraps it the same way when saving and trims it to the document's declared length, so all
 * formats hand back comparable bytes. load picks the path by format.
 */
#include "tests/formats/FormatHosts.h"

#include "shell/ClapMissingExtensions.h"
#include "tools/clap-host/ClapHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace subkarn::formats
{
const char* formatName (Format format)
{
    switch (format)
    {
        case Format::clap: return "CLAP";
        case Format::vst3: return "VST3";
        case Format::lv2: return "LV2";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

std::string artefactPath (Artefact artefact)
{
    // An unset or empty variable means the build tree's artefacts from the compile-time macros.
    // Otherwise the paths are those of an install under that root's /usr.
    const char* root = std::getenv ("SUBKARN_TEST_INSTALL_ROOT");
    const std::string installed = root != nullptr ? root : "";
    switch (artefact)
    {
        case Artefact::clap: return installed.empty() ? SUBKARN_CLAP_PATH : installed + "/usr/lib/clap/Subkarn.clap";
        case Artefact::vst3: return installed.empty() ? SUBKARN_VST3_PATH : installed + "/usr/lib/vst3/Subkarn.vst3";
        case Artefact::lv2: return installed.empty() ? SUBKARN_LV2_PATH : installed + "/usr/lib/lv2/Subkarn.lv2";
        case Artefact::standalone: return installed.empty() ? SUBKARN_STANDALONE_PATH : installed + "/usr/bin/subkarn";
    }
    return {};
}

std::uint32_t identifierHash (const char* identifier)
{
    // Multiplies by 31 and adds each byte, wrapping modulo 2^32. For example, "HQ" gives 72, then
    // 31 * 72 + 81 = 2313. An empty identifier gives 0. ClapHosted uses the result as the CLAP
    // parameter id, both for changes and for reads.
    std::uint32_t h = 0;
    for (const char* c = identifier; *c != 0; ++c)
        h = 31u * h + static_cast<unsigned char> (*c);
    return h;
}

void pumpMessages (int milliseconds)
{
    // Runs JUCE's message loop for the given time, so asynchronous updates such as latency changes
    // or editor painting can land before the caller looks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

std::unique_ptr<juce::XmlElement> stateDocument (const juce::MemoryBlock& pluginState)
{
    // Returns null when the bytes are not JUCE's binary XML wrapper around a parseable document.
    return juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), static_cast<int> (pluginState.getSize()));
}

juce::MemoryBlock pluginStateFor (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block;
}

namespace
{
constexpr const char* clapPluginId = "com.quorvia.subkarn";

// The plug-in's bytes end where the binary XML wrapper says (magic, length,
// text and its terminating zero); a format may append data of its own.
juce::MemoryBlock trimToDocument (const juce::MemoryBlock& bytes)
{
    // Fewer than 8 bytes cannot hold the magic and length header.
    if (bytes.getSize() < 8)
        return {};
    // The length is read little-endian at offset 4. The result keeps 8 + length + 1 bytes, capped
    // at the block's size. For example, a declared length of 100 keeps 109 bytes and drops
    // anything the format appended.
    const auto declared = static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4));
    return { bytes.getData(), juce::jmin (bytes.getSize(), 8 + declared + 1) };
}

//==============================================================================
class ClapHosted final : public HostedInstance
{
public:
    bool open (std::string& error)
    {
        // Library, host and instance are created in this order because the instance is built from
        // the other two. The destructor resets them in reverse.
        library = host::PluginLibrary::open (artefactPath (Artefact::clap), error);
        if (library == nullptr)
            return false;
        host = std::make_unique<host::Host>();
        instance = std::make_unique<host::Instance> (*library, *host, clapPluginId);
        if (! instance->valid())
            error = "the CLAP factory made no instance";
        return instance->valid();
    }

    ~ClapHosted() override
    {
        instance.reset();
        host.reset();
        library.reset();
    }

    bool restoreState (const juce::MemoryBlock& pluginState) override
    {
        const auto* b = static_cast<const std::uint8_t*> (pluginState.getData());
        return instance->loadState ({ b, b + pluginState.getSize() });
    }

    juce::MemoryBlock savedState() override
    {
        std::vector<std::uint8_t> bytes;
        if (! instance->saveState (bytes))
            return {};
        return { bytes.data(), bytes.size() };
    }

    // Applies the changes through a flush, outside any process call.
    void set (const std::vector<Setting>& settings) override { instance->flush (changes (settings)); }

    float value (const char* identifier) override
    {
        return static_cast<float> (instance->value (identifierHash (identifier)));
    }

    bool prepare (double sampleRate, int maximumBlock, int channels) override
    {
        // Port configuration index 0 is chosen for two channels and 1 for any other count. Failure
        // to select it fails prepare.
        if (! instance->selectPortsConfig (channels == 2 ? 0 : 1))
            return false;
        // Offline rendering is requested when the plug-in offers the render extension, which
        // matches setNonRealtime on the JUCE path.
        if (auto* render = instance->extension<clap_plugin_render_t> (CLAP_EXT_RENDER))
            render->set (instance->get(), CLAP_RENDER_OFFLINE);
        // Activates with a minimum of 1 frame and the caller's block size as the maximum.
        return instance->activate (sampleRate, 1, static_cast<std::uint32_t> (maximumBlock));
    }

    void process (std::vector<std::vector<float>>& io, int start, int frames, const std::vector<Setting>& settings) override
    {
        instance->process (io, static_cast<std::uint32_t> (start), static_cast<std::uint32_t> (frames), changes (settings));
    }

    int latency() override { return static_cast<int> (instance->latency()); }

private:
    static std::vector<host::ParamChange> changes (const std::vector<Setting>& settings)
    {
        // Every change gets time offset 0, so automation takes effect at the start of the block it
        // arrives with.
        std::vector<host::ParamChange> result;
        for (const auto& s : settings)
            result.push_back ({ 0, identifierHash (s.identifier), static_cast<double> (s.value) });
        return result;
    }

    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<host::Instance> instance;
};

//==============================================================================
// Where the LV2 wrapper keeps the plug-in's bytes inside the state that
// JUCE's LV2 host serialises: one string property, JUCE's base-64 text.
struct Lv2StateString
{
    // Character indices of the quoted base-64 text. The value is valid only when the property was
    // found and at least one character lies between the quotes.
    int begin = -1, end = -1;
    bool valid() const noexcept { return begin >= 0 && end > begin; }
};

Lv2StateString findStateString (const juce::String& lilvState)
{
    // Takes the first "StateString>" and the text between the next two double quotes. A missing
    // opening quote yields begin 0 and end -1, which is invalid.
    const auto property = lilvState.indexOf ("StateString>");
    if (property < 0)
        return {};
    const auto open = lilvState.indexOfChar (property, '"');
    const auto close = open < 0 ? -1 : lilvState.indexOfChar (open + 1, '"');
    return { open + 1, close };
}

class JuceHostedInstance final : public HostedInstance
{
public:
    JuceHostedInstance (Format f, JuceHosted h) : format (f), hosted (std::move (h)) {}

    ~JuceHostedInstance() override
    {
        // Resources are released only if prepare got as far as prepareToPlay.
        if (prepared)
            hosted.instance->releaseResources();
        hosted.instance.reset();
    }

    bool restoreState (const juce::MemoryBlock& pluginState) override
    {
        auto& plugin = *hosted.instance;
        if (format == Format::vst3)
        {
            // The plug-in's bytes go as base-64 text into an IComponent child, inside JUCE's
            // binary XML. No success is reported back, so this branch always returns true.
            juce::XmlElement container ("VST3PluginState");
            container.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
            juce::MemoryBlock bytes;
            juce::AudioProcessor::copyXmlToBinary (container, bytes);
            plugin.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
            return true;
        }

        // LV2: the host's own serialisation with the plug-in's string swapped.
        auto text = lilvState();
        const auto where = findStateString (text);
        if (! where.valid())
            return false;
        // The current host state is kept around the splice; the closing quote and everything after
        // it stay from where.end on.
        text = text.substring (0, where.begin) + pluginState.toBase64Encoding() + text.substring (where.end);
        plugin.setStateInformation (text.toRawUTF8(), static_cast<int> (text.getNumBytesAsUTF8()));
        return true;
    }

    juce::MemoryBlock savedState() override
    {
        juce::MemoryBlock bytes;
        if (format == Format::vst3)
        {
            // The reverse of restoreState: the container is unpacked, the IComponent text is
            // base-64 decoded, and the bytes are trimmed to the document.
            hosted.instance->getStateInformation (bytes);
            const auto container = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
            const auto* component = container != nullptr ? container->getChildByName ("IComponent") : nullptr;
            if (component == nullptr)
                return {};
            juce::MemoryBlock state;
            state.fromBase64Encoding (component->getAllSubText());
            return trimToDocument (state);
        }

        const auto text = lilvState();
        const auto where = findStateString (text);
        if (! where.valid())
            return {};
        juce::MemoryBlock state;
        state.fromBase64Encoding (text.substring (where.begin, where.end));
        return trimToDocument (state);
    }

    void set (const std::vector<Setting>& settings) override
    {
        // Identifiers not in expectedParameters, or without a matching hosted parameter, are
        // skipped silently. Values are normalised 0..1.
        for (const auto& s : settings)
            if (auto* p = find (s.identifier))
                p->setValue (s.value);
    }

    float value (const char* identifier) override
    {
        auto* p = find (identifier);
        // -1 lies outside the normalised range, so an unfound parameter fails any comparison with
        // a set value.
        return p != nullptr ? p->getValue() : -1.0f;
    }

    bool prepare (double sampleRate, int maximumBlock, int channels) override
    {
        auto& plugin = *hosted.instance;
        // Two channels mean stereo and any other count mono, on one input and one output bus. A
        // layout the plug-in rejects fails prepare before prepareToPlay runs.
        const auto set = channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (! plugin.setBusesLayout (layout))
            return false;
        plugin.setNonRealtime (true);
        plugin.prepareToPlay (sampleRate, maximumBlock);
        prepared = true;
        return true;
    }

    void process (std::vector<std::vector<float>>& io, int start, int frames, const std::vector<Setting>& settings) override
    {
        // Settings are applied before the block is processed, so they affect this block, as on the
        // CLAP path.
        set (settings);
        std::vector<float*> channels;
        for (auto& ch : io)
            channels.push_back (ch.data() + start);
        // The buffer points into the caller's vectors at offset start, so the block is processed
        // in place. The MIDI buffer is empty.
        juce::AudioBuffer<float> buffer (channels.data(), static_cast<int> (channels.size()), frames);
        juce::MidiBuffer midi;
        hosted.instance->processBlock (buffer, midi);
    }

    int latency() override
    {
        // Messages are pumped first so that a latency change posted asynchronously reaches the
        // hosting instance before it is read.
        pumpMessages (20);
        return hosted.instance->getLatencySamples();
    }

    juce::AudioPluginInstance* juceInstance() override { return hosted.instance.get(); }

private:
    juce::AudioProcessorParameter* find (const char* identifier) const
    {
        // Maps the test identifier to its display name through expectedParameters, then matches
        // hosted parameters by exact name.
        const auto expected = std::find_if (expectedParameters.begin(), expectedParameters.end(),
                                            [&] (const auto& e) { return std::strcmp (e.identifier, identifier) == 0; });
        if (expected == expectedParameters.end())
            return nullptr;
        for (auto* p : hosted.instance->getParameters())
            if (p->getName (100) == expected->name)
                return p;
        return nullptr;
    }

    juce::String lilvState() const
    {
        // The hosting instance's state bytes are read as text; the LV2 paths search this text for
        // the state string.
        juce::MemoryBlock bytes;
        hosted.instance->getStateInformation (bytes);
        return bytes.toString();
    }

    const Format format;
    JuceHosted hosted;
    bool prepared = false;
};
} // namespace

// VST3 is found by bundle path and LV2 by URI. Exactly one description must result; otherwise
// error is set and an empty JuceHosted is returned.
JuceHosted loadWithJuce (Format format, std::string& error)
{
    JuceHosted hosted;
    juce::String identifier;
    if (format == Format::vst3)
    {
        hosted.format = std::make_unique<juce::VST3PluginFormat>();
        identifier = artefactPath (Artefact::vst3);
    }
    else
    {
        // It finds the built bundle through the test's private ~/.lv2
        // (main.cpp), as a host finds an installed one.
        hosted.format = std::make_unique<juce::LV2PluginFormat>();
        identifier = SUBKARN_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    hosted.format->findAllTypesForFile (found, identifier);
    if (found.size() != 1)
    {
        error = std::string (formatName (format)) + ": expected one plug-in in " + identifier.toStdString()
                + ", found " + std::to_string (found.size());
        return {};
    }
    hosted.description = *found[0];

    juce::String message;
    // Instantiated at 48 kHz and 512 frames. On failure, error carries the host's message and the
    // instance stays null.
    hosted.instance = hosted.format->createInstanceFromDescription (hosted.description, 48000.0, 512, message);
    if (hosted.instance == nullptr)
        error = std::string (formatName (format)) + ": " + message.toStdString();
    return hosted;
}

std::unique_ptr<HostedInstance> load (Format format, std::string& error)
{
    // Returns null with error set when loading fails; otherwise CLAP goes through ClapHosted and
    // the others through JuceHostedInstance.
    if (format == Format::clap)
    {
        auto clap = std::make_unique<ClapHosted>();
        if (! clap->open (error))
            return nullptr;
        return clap;
    }

    auto hosted = loadWithJuce (format, error);
    if (hosted.instance == nullptr)
        return nullptr;
    return std::make_unique<JuceHostedInstance> (format, std::move (hosted));
}
} // namespace subkarn::formats
