// The settings document lives in a folder every user and every one of the
// maker's products can write, so any bytes may be found there. Reading them
// must never crash or hang, and a document the store writes must read back
// with the same values.

#include "services/settings/QV_PluginSettings.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Never created: reading a document touches no file.
const juce::File fuzzRoot ("/nonexistent/subkarn-fuzz");

// The custom settings the writer writes back, in order: only names that
// are XML names (a hand-edited "2x" is read, but cannot be written as an
// attribute), and a name given twice once, where it first stood.
juce::StringArray writtenNames (const QV_PluginSettings& s)
{
    juce::StringArray names;
    for (const auto& setting : s.customSettings)
        if (juce::XmlElement::isValidXmlName (setting.name))
            names.addIfNotAlreadyThere (setting.name, false);
    return names;
}

bool sameValues (const QV_PluginSettings& a, const QV_PluginSettings& b)
{
    return a.presetsPath == b.presetsPath && a.samplesPath == b.samplesPath && a.settingsPath == b.settingsPath
           && a.irFilesPath == b.irFilesPath && a.midiMapsPath == b.midiMapsPath
           && a.newsfeedDisabled == b.newsfeedDisabled && a.usingLegacyParameters == b.usingLegacyParameters
           && a.guiSizeSaved == b.guiSizeSaved && a.savedWidth == b.savedWidth && a.savedHeight == b.savedHeight
           && writtenNames (a) == writtenNames (b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    QV_PluginSettings settings ("Subkarn.qvs", fuzzRoot);
    settings.resetToDefaults();
    const auto outcome = settings.readDocument (data, size);

    if (outcome != QV_PluginSettings::DocumentOutcome::read)
    {
        // Nothing of a document that is not ours may leak into the store.
        QV_PluginSettings fresh ("Subkarn.qvs", fuzzRoot);
        fresh.resetToDefaults();
        if (! sameValues (settings, fresh) || ! settings.customSettings.isEmpty())
            __builtin_trap();
        return 0;
    }

    // Round trip through the writer's text.
    const auto text = settings.createDocument()->toString().toStdString();
    QV_PluginSettings again ("Subkarn.qvs", fuzzRoot);
    again.resetToDefaults();
    if (again.readDocument (text.data(), text.size()) != QV_PluginSettings::DocumentOutcome::read
        || again.settingsVersion != 3 || ! sameValues (settings, again))
        __builtin_trap();

    for (int i = 0; i < again.customSettings.size(); ++i)
        if (again.customSettings[i].index != i)
            __builtin_trap();
    return 0;
}
