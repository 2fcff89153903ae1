// The one document that describes an instance: host state (wrapped in
// JUCE's binary XML layout) and preset files (".qvp").

#include "editor/EditorSize.h"
#include "processor/SubkarnAudioProcessor.h"
#include "services/documents/DocumentFiles.h"
#include "services/documents/NumberText.h"
#include "services/presets/PresetFiles.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* documentTag = "Subkarn_Preset";
constexpr std::uint32_t xmlMagic = 0x21324356; // "VC2!" little-endian
constexpr juce::uint32 hostRestoreWindowMs = 199;

juce::String attributeName (const QV_NewFloatParameter& p)
{
    return p.displayName.removeCharacters (" ");
}

std::int32_t readLittleEndianInt (const std::uint8_t* bytes)
{
    std::uint32_t v = static_cast<std::uint32_t> (bytes[0])
                      | (static_cast<std::uint32_t> (bytes[1]) << 8)
                      | (static_cast<std::uint32_t> (bytes[2]) << 16)
                      | (static_cast<std::uint32_t> (bytes[3]) << 24);
    std::int32_t s;
    std::memcpy (&s, &v, sizeof s);
    return s;
}

// The product version 1.2.1, split at its points.
const juce::StringArray& versionParts()
{
    static const auto parts = juce::StringArray::fromTokens (SUBKARN_VERSION_STRING, ".", {});
    return parts;
}

int versionPart (int index)
{
    return index < versionParts().size() ? versionParts()[index].getIntValue() : 0;
}
} // namespace

void SubkarnAudioProcessor::writeStateDocument (juce::XmlElement& element) const
{
    element.setAttribute ("presetName", presetName);
    element.setAttribute ("majorVersion", versionPart (0));
    element.setAttribute ("minorVersion", versionPart (1));
    element.setAttribute ("revisionVersion", versionPart (2));

    for (auto* p : parameterList)
        if (p != hqParameter)
            element.setAttribute (attributeName (*p), static_cast<double> (p->getValue()));

    if (! writingPresetFile)
    {
        element.setAttribute ("CurrentWidth", editorWidth);
        element.setAttribute ("CurrentHeight", editorHeight);
        element.setAttribute ("isHQ", static_cast<double> (hqParameter->getValue()));
        element.setAttribute ("newPluginState", 0);
    }
}

void SubkarnAudioProcessor::applyStateDocument (const juce::XmlElement& element)
{
    keepRestoredValues = firstPreparePending;

    if (! element.getTagName().equalsIgnoreCase (documentTag))
        return;

    presetName = element.getStringAttribute ("presetName");

    const auto sinceRestore = juce::Time::getMillisecondCounter() - lastStateRestoreTime;
    if (! writingPresetFile && sinceRestore <= hostRestoreWindowMs)
    {
        // Only a document that came with the host's own restore carries the
        // window size and HQ; a preset file must not resize the editor or
        // change the latency.
        // Host data is outside text: JUCE's own number readers overflow on
        // some of it ("-2147483648", long exponents).
        const auto width = quorvia::readDecimalInt (element.getStringAttribute ("CurrentWidth"));
        if (width > 0)
            editorWidth = width;
        const auto height = quorvia::readDecimalInt (element.getStringAttribute ("CurrentHeight"));
        if (height > 0)
            editorHeight = height;
        // A project's size is outside text too: a host asks for the
        // editor's size before the editor exists, so it must already be one
        // the editor can have.
        const auto size = subkarn::editor::constrainEditorSize (editorWidth, editorHeight);
        editorWidth = size.width;
        editorHeight = size.height;

        const auto hq = element.hasAttribute ("isHQ") ? quorvia::readDecimalDouble (element.getStringAttribute ("isHQ")) : 0.0;
        hqParameter->setValue (static_cast<float> (hq));
        // Told like every other restored value: an LV2 host learns a
        // plug-in's parameter values only from what the plug-in reports, and
        // would otherwise keep showing (and later send back) the old HQ.
        hqParameter->sendValueChangedMessageToListeners (hqParameter->getValue());
    }

    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        auto* p = parameterList[i];
        const auto key = attributeName (*p);

        // A missing or unreadable value ("abc") takes the default, as a
        // non-finite one does.
        auto value = p->getDefaultValue();
        const auto text = element.getStringAttribute (key);
        if (quorvia::startsWithDecimalNumber (text))
            value = static_cast<float> (quorvia::readDecimalDouble (text));

        if (parameterLocks[i] || p->displayName == "HQ")
            continue;

        p->setValue (value);
        p->sendValueChangedMessageToListeners (p->getValue());
    }
}

void SubkarnAudioProcessor::writePresetDocument (juce::XmlElement& element)
{
    const juce::ScopedValueSetter<bool> presetOnly (writingPresetFile, true);
    writeStateDocument (element);
}

void SubkarnAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element (documentTag);
    writeStateDocument (element);
    destData.reset();
    copyXmlToBinary (element, destData);
}

void SubkarnAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's formats cannot tell their host about a refused state; the
    // instance keeps its sound either way.
    restoreHostState (data, sizeInBytes > 0 ? static_cast<std::size_t> (sizeInBytes) : 0);
}

juce::String SubkarnAudioProcessor::restoreHostState (const void* data, std::size_t size)
{
    lastStateRestoreTime = juce::Time::getMillisecondCounter();
    keepRestoredValues = firstPreparePending;

    if (data == nullptr || size <= 8)
        return "the saved state is empty or too short";

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (static_cast<std::uint32_t> (readLittleEndianInt (bytes)) != xmlMagic)
        return "the saved state is not a Subkarn state";

    const auto declared = readLittleEndianInt (bytes + 4);
    if (declared <= 0)
        return "the saved state is empty";

    // Host data is untrusted: the bounded reader refuses invalid UTF-8 and
    // the XML constructs that JUCE's parser mishandles, before it parses.
    // Like JUCE's own reader, a length past the end reads what is there;
    // JUCE's writer ends the text with a zero byte, which is not part of it.
    auto length = std::min (static_cast<std::size_t> (declared), size - 8);
    while (length > 0 && bytes[8 + length - 1] == 0)
        --length;
    auto element = quorvia::parseBoundedXml (bytes + 8, length, { quorvia::maxPresetFileBytes, 16 });
    if (element == nullptr)
        return "the saved state is not a readable Subkarn document";
    if (! element->getTagName().equalsIgnoreCase (documentTag))
        return "the saved state is another plug-in's document";

    applyStateDocument (*element);
    return {};
}

void SubkarnAudioProcessor::loadPresetFile (const juce::File& file)
{
    // Size-capped, regular files only, screened before parsing; a file with
    // another root tag is ignored without touching anything.
    if (auto element = quorvia::readPresetDocument (file))
        applyStateDocument (*element);
}
