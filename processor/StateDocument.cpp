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
// The loaded preset and the locks, saved with the project only.
constexpr const char* presetFileAttribute = "presetFile";
constexpr const char* presetModifiedAttribute = "presetModified";
constexpr const char* lockedParametersAttribute = "lockedParameters";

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
    const auto& preset = loadedPreset();
    element.setAttribute ("presetName", preset.name);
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

        // Which preset is loaded, whether it was edited and what is locked
        // belong to the project, so a reopened project (or a restarted
        // application) shows the same bar, "*" and padlocks, and Reset goes
        // back to the same file. Never in a preset file.
        if (preset.file != juce::File())
            element.setAttribute (presetFileAttribute, preset.file.getFullPathName());
        element.setAttribute (presetModifiedAttribute, preset.modified ? 1 : 0);
        juce::StringArray locked;
        for (const auto& info : subkarn::parameterTable)
            if (subkarn::isLockable (info.index) && parameterLocks[static_cast<size_t> (info.index)])
                locked.add (info.identifier);
        element.setAttribute (lockedParametersAttribute, locked.joinIntoString (" "));
    }
}

void SubkarnAudioProcessor::applyStateDocument (const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase (documentTag))
        return;

    keepRestoredValues = firstPreparePending;

    if (restoringHostState)
    {
        // Only the host's own state carries the window size and HQ; a
        // preset file must not resize the editor or change the latency.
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

        const auto hq = quorvia::readDocumentValue (element.getStringAttribute ("isHQ"), 0.0, 0.0, 1.0);
        hqParameter->setValue (static_cast<float> (hq));
        // Told like every other restored value: an LV2 host learns a
        // plug-in's parameter values only from what the plug-in reports, and
        // would otherwise keep showing (and later send back) the old HQ.
        hqParameter->sendValueChangedMessageToListeners (hqParameter->getValue());
    }

    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        auto* p = parameterList[i];
        if (parameterLocks[i] || p == hqParameter)
            continue;

        // Every value is brought inside the parameter's range: "50" written
        // for a proportion of one half must not play 34 dB louder. A missing,
        // unreadable ("abc") or non-finite value takes the default.
        const auto value = quorvia::readDocumentValue (element.getStringAttribute (attributeName (*p)),
                                                       p->getDefaultValue(), 0.0, 1.0);
        p->setValue (static_cast<float> (value));
        p->sendValueChangedMessageToListeners (p->getValue());
    }

    if (restoringHostState)
        restoreLoadedPreset (element);
}

void SubkarnAudioProcessor::restoreLoadedPreset (const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("presetName");

    if (! element.hasAttribute (presetModifiedAttribute))
    {
        // A state from before the loaded preset was saved with it: the bar
        // shows the preset of that name the menu lists first, as it always
        // did, and the locks stay as they are.
        setLoadedPreset ({ name.isEmpty() ? juce::File() : quorvia::findPresetNamed (quorvia::fileFromStoredPath (settings->presetsPath), name),
                           name, false });
        return;
    }

    // The file is the one the project used, even if it is gone now: Reset
    // then says so rather than loading another preset of the same name.
    setLoadedPreset ({ quorvia::fileFromStoredPath (element.getStringAttribute (presetFileAttribute)), name,
                       quorvia::readDecimalInt (element.getStringAttribute (presetModifiedAttribute)) != 0 });

    // Locks last, so that the state's own values were applied under the
    // locks in force before it (a fresh instance has none).
    const auto locked = juce::StringArray::fromTokens (element.getStringAttribute (lockedParametersAttribute), " ", {});
    for (const auto& info : subkarn::parameterTable)
    {
        const auto index = static_cast<size_t> (info.index);
        const bool lock = subkarn::isLockable (info.index) && locked.contains (info.identifier);
        parameterLocks[index] = lock;
        parameterList[index]->locked = lock;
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
    // Nothing changes before the data is known to be ours: a refused state
    // leaves the sound, the preset bar and every flag as they were.
    if (data == nullptr || size <= 8)
        return "the saved state is empty or too short";
    if (size > subkarn::maxHostStateBytes)
        return "the saved state is larger than any Subkarn state (" + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (size)) + ")";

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

    const juce::ScopedValueSetter<bool> fromHost (restoringHostState, true);
    applyStateDocument (*element);
    return {};
}
