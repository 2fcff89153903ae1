/*
 * Tests the state the processor gives to hosts and reads back from them and from preset files. A
 * host block is "VC2!", a four-byte little-endian length, the XML text and a trailing zero byte,
 * and a fresh instance must write exactly the expected text. A second save after a restore must
 * give the same bytes. Malformed blocks and unreadable preset files change nothing and return or
 * contain a reason. Values from outside are clamped into 0 to 1 or reset to their defaults, editor
 * sizes are fitted to the editor's limits and proportions, and locked parameters keep their values
 * through restores and randomizing.
 */
#include "tests/processor/TestProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using subkarn::test::makeProcessor;
using subkarn::test::restoreHostState;
using subkarn::test::stateText;

namespace
{
// The exact text a fresh instance writes. It is compared as a whole string, so the order of
// attributes and the way numbers are written both count.
const char* const freshState =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Subkarn_Preset presetName=\"\" majorVersion=\"1\" "
    "minorVersion=\"2\" revisionVersion=\"1\" Power=\"1.0\" Dry=\"0.5\" Oct1=\"0.5\" Oct2=\"0.5\" "
    "Tracking=\"0.0\" InputGain=\"0.5\" OutputGain=\"0.5\" Mix=\"1.0\" CircuitType=\"0.0\" "
    "CurrentWidth=\"700\" CurrentHeight=\"540\" isHQ=\"0.0\" newPluginState=\"0\" presetModified=\"0\" "
    "lockedParameters=\"\"/>";

// The temporary file has a ".qvp" suffix. Each caller deletes it once the load is done.
juce::File writeTempPreset (const juce::String& xml)
{
    auto f = juce::File::createTempFile (".qvp");
    f.replaceWithText (xml);
    return f;
}
} // namespace

TEST (StateDocument, FreshInstanceStateIsByteExact)
{
    auto p = makeProcessor();
    juce::MemoryBlock block;
    p->getStateInformation (block);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));
    // Bytes 4 to 7 give the length, least significant byte first. The block is 4 magic bytes, 4
    // length bytes, the text and 1 trailing zero, so a text of N bytes makes a block of N + 9.
    const auto length = static_cast<size_t> (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24));
    EXPECT_EQ (length, block.getSize() - 9);
    // The final byte is a zero terminator that is not counted in the length.
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (stateText (*p), freshState);
}

TEST (StateDocument, RestoreReproducesEverythingAndSavesTheSameBytes)
{
    auto a = makeProcessor();
    a->setLoadedPreset ({ juce::File ("/presets/User/Growl.qvp"), "Growl", true });
    a->parameterLocks[subkarn::mixIndex] = true;
    a->editorWidth = 1050;
    a->editorHeight = 810;
    for (int i = 0; i < subkarn::numParameters; ++i)
        a->parameter (i).setValue (0.0625f * static_cast<float> (i + 1) / 2.0f);
    a->hqParameter->setValue (1.0f);

    juce::MemoryBlock saved;
    a->getStateInformation (saved);

    auto b = makeProcessor();
    // Only the saved bytes go from one instance to the other. The preset, the lock, the window
    // size and the values all have to come back from them.
    b->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    for (int i = 0; i < subkarn::numParameters; ++i)
        EXPECT_FLOAT_EQ (b->parameter (i).getValue(), a->parameter (i).getValue()) << i;
    EXPECT_EQ (b->loadedPreset(), a->loadedPreset());
    EXPECT_TRUE (b->parameterLocks[subkarn::mixIndex]);
    EXPECT_TRUE (b->mixParameter->locked.load());
    EXPECT_EQ (b->editorWidth, 1050);
    EXPECT_EQ (b->editorHeight, 810);

    juce::MemoryBlock again;
    b->getStateInformation (again);
    // A second save must give the same bytes, so reading and writing lose and reorder nothing.
    EXPECT_EQ (again, saved);
}

TEST (StateDocument, MalformedHostDataChangesNothing)
{
    const juce::String good = juce::String (freshState).replace ("Mix=\"1.0\"", "Mix=\"0.25\"");
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    std::vector<Case> cases;

    cases.push_back ({ "empty", {} });
    // A header that claims 5 bytes with no document after it.
    cases.push_back ({ "eight bytes", juce::MemoryBlock ("VC2!\x05\0\0\0", 8) });
    {
        juce::MemoryBlock b ("XXXX\x10\0\0\0<a/>", 12);
        cases.push_back ({ "wrong magic", b });
    }
    {
        // All four length bytes are 0xff, which reads as -1 when taken as a signed 32-bit number.
        juce::MemoryBlock b ("VC2!\xff\xff\xff\xff<a/>", 12);
        cases.push_back ({ "negative length", b });
    }
    {
        const juce::String text = "Mix=\"0.25\" <Subkarn_Preset Mix=\"0.25\"/";
        juce::MemoryBlock b ("VC2!\0\0\0\0", 8);
        b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // Only byte 4 of the length is set. That is enough because the text is shorter than 256
        // bytes.
        static_cast<unsigned char*> (b.getData())[4] = static_cast<unsigned char> (text.getNumBytesAsUTF8());
        cases.push_back ({ "not well-formed", b });
    }
    {
        const juce::String text = "<Other_Preset Mix=\"0.25\"/>";
        juce::MemoryBlock b ("VC2!\0\0\0\0", 8);
        b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        static_cast<unsigned char*> (b.getData())[4] = static_cast<unsigned char> (text.getNumBytesAsUTF8());
        cases.push_back ({ "foreign tag", b });
    }

    {
        // Not UTF-8: JUCE's parser would read past the end of such text.
        juce::MemoryBlock b ("VC2!\x05\0\0\0\xbc\x64\xfc\x1d\xbc", 13);
        cases.push_back ({ "invalid UTF-8", b });
    }

    // Every case starts from a fresh instance with a known Mix, a loaded preset and its revision,
    // and keepRestoredValues cleared. After the bad data it checks that none of these moved.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();
        p->mixParameter->setValue (0.75f);
        const quorvia::LoadedPreset loaded { juce::File ("/presets/Bass.qvp"), "Bass", true };
        p->setLoadedPreset (loaded);
        const auto revision = p->loadedPresetRevision();
        p->keepRestoredValues = false;

        // restoreHostState returns a non-empty text when it rejects the data. setStateInformation
        // is then run on the same bytes to show that it changes nothing either.
        EXPECT_TRUE (p->restoreHostState (c.data.getData(), c.data.getSize()).isNotEmpty());
        p->setStateInformation (c.data.getData(), static_cast<int> (c.data.getSize()));
        EXPECT_FLOAT_EQ (p->mixParameter->getValue(), 0.75f);
        // Nothing else either: the bar, its mark, the flags.
        EXPECT_EQ (p->loadedPreset(), loaded);
        EXPECT_EQ (p->loadedPresetRevision(), revision);
        EXPECT_FALSE (p->keepRestoredValues);
    }
}

TEST (StateDocument, LengthFieldLongerThanDataReadsWhatIsThere)
{
    auto p = makeProcessor();
    const juce::String text = "<Subkarn_Preset Mix=\"0.25\"/>";
    // Byte 5 is 0x10, so the length reads as 0x10 << 8 = 4096. The document is much shorter, and
    // it is still applied.
    juce::MemoryBlock b ("VC2!\x00\x10\0\0", 8); // claims 4096 bytes
    b.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    p->setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    EXPECT_FLOAT_EQ (p->mixParameter->getValue(), 0.25f);
}

TEST (StateDocument, ReaderRules)
{
    // Tag in another letter case is applied; attribute names are exact, so
    // "power" is not "Power" and POWER returns to its default; a missing
    // attribute returns to the default; text without a number and an
    // infinite number return to the default too; the circuit is capped.
    auto p = makeProcessor();
    p->powerParameter->setValue (0.0f);
    p->oct2Parameter->setValue (0.9f);
    // CircuitType 1.0 would be circuit 24. It is capped to 6/24 = 0.25, which is circuit 6.
    restoreHostState (*p, "<subkarn_preset power=\"0.0\" Dry=\"abc\" Mix=\"1e999\" CircuitType=\"1.0\" Oct1=\"0.3\"/>");

    EXPECT_FLOAT_EQ (p->powerParameter->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (p->dryParameter->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (p->oct1Parameter->getValue(), 0.3f);
    EXPECT_FLOAT_EQ (p->oct2Parameter->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (p->mixParameter->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (p->circuitParameter->getValue(), 0.25f);
    EXPECT_EQ (p->circuitIndex.load(), 6);
    // The document has no presetName, so the name of the loaded preset comes back empty.
    EXPECT_EQ (p->loadedPreset().name, "");
}

TEST (StateDocument, EveryValueFromOutsideLandsInsideItsRange)
{
    // A percentage written as a raw number, negative and huge values,
    // non-finite and unreadable ones: in host states and preset files alike
    // each parameter ends up inside 0 ... 1, the unreadable ones at their
    // default.
    struct Case
    {
        const char* text;
        float expected; // for Dry, whose default is 0.5
    };
    const Case cases[] = {
        { "50", 1.0f },
        { "0.25", 0.25f },
        { "-7", 0.0f },
        { "-2147483648", 0.0f },
        { "4294967296", 1.0f },
        { "1e308", 1.0f },
        { "nan", 0.5f },
        { "-inf", 0.5f },
        { "abc", 0.5f },
        { "", 0.5f },
        { "  0.75x", 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The same text goes into Dry, Mix and isHQ, so one continuous value, one value with
        // default 1 and one switch all go through each spelling.
        const auto document = juce::String ("<Subkarn_Preset Dry=\"") + c.text + "\" Mix=\"" + c.text + "\" isHQ=\"" + c.text + "\"/>";

        auto fromHost = makeProcessor();
        restoreHostState (*fromHost, document);
        EXPECT_FLOAT_EQ (fromHost->dryParameter->getValue(), c.expected);
        const auto hq = fromHost->hqParameter->getValue();
        // HQ is a switch, so this only checks that it lands somewhere in 0 to 1.
        EXPECT_TRUE (hq >= 0.0f && hq <= 1.0f) << hq;

        auto fromPreset = makeProcessor();
        const auto file = writeTempPreset (document);
        // loadPreset returns an empty text on success.
        EXPECT_TRUE (fromPreset->loadPreset (file).isEmpty());
        file.deleteFile();
        EXPECT_FLOAT_EQ (fromPreset->dryParameter->getValue(), c.expected);

        for (auto* p : { fromHost.get(), fromPreset.get() })
            for (int i = 0; i < subkarn::numParameters; ++i)
            {
                const auto v = p->parameter (i).getValue();
                EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i << ": " << v;
            }
    }
}

TEST (StateDocument, NumbersJuceWouldOverflowOnReadAsTheValuesTheyStandFor)
{
    // JUCE's getIntValue negates INT_MIN for "-2147483648", and its double
    // reader multiplies a ten-digit exponent past int: undefined behaviour
    // on host data. The same document with tame spellings of the same
    // values must give the same instance.
    auto wild = makeProcessor();
    // Each wild spelling stands for the same value as the tame one in the same attribute. For
    // example, 1e-99999999999 underflows to 0, as "0" does for isHQ.
    restoreHostState (*wild, "<Subkarn_Preset CurrentWidth=\"-2147483648\" CurrentHeight=\"99999999999999999999\" "
                             "isHQ=\"1e-99999999999\" Dry=\"1e99999999999\" Oct1=\"-1E+12345678901\" "
                             "Mix=\"7e-2147483649\"/>");
    auto tame = makeProcessor();
    restoreHostState (*tame, "<Subkarn_Preset CurrentWidth=\"-1\" CurrentHeight=\"2147483647\" isHQ=\"0\" "
                             "Dry=\"1e999\" Oct1=\"-1e999\" Mix=\"0\"/>");

    // Neither side is usable, so the size returns to the default of 700 x 540.
    EXPECT_EQ (wild->editorWidth, 700);
    EXPECT_EQ (wild->editorHeight, 540); // the largest height that fits 700 wide
    EXPECT_EQ (stateText (*wild), stateText (*tame));

    // Typed parameter text too.
    EXPECT_EQ (wild->dryParameter->getValueForText ("1e99999999999"), wild->dryParameter->getValueForText ("1e999"));
    EXPECT_EQ (wild->dryParameter->getValueForText ("-3e-99999999999"), wild->dryParameter->getValueForText ("0"));
}

TEST (StateDocument, AHostsEditorSizeIsOneTheEditorCanHave)
{
    // Projects are files anyone can edit: the size comes back inside the
    // editor's limits and proportions, and a size the editor wrote itself
    // comes back unchanged.
    struct Case
    {
        const char* width;
        const char* height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        { "700", "540", 700, 540 },
        { "933", "720", 933, 720 },
        { "933", "719", 933, 719 },
        { "466", "360", 466, 360 },
        { "1050", "810", 1050, 810 },
        { "0", "0", 700, 540 },
        { "-700", "-540", 700, 540 },
        { "1", "1", 466, 360 },
        { "1400", "540", 700, 540 },
        { "700", "1000", 700, 540 },
        { "40000", "30000", 1050, 810 },
        { "20000", "15000", 1050, 810 },
        { "2147483647", "2147483647", 1050, 810 },
        { "x", "y", 700, 540 },
    };
    // Sizes are kept when they fit the editor's proportions between 466 x 360 and 1050 x 810, and
    // they are pulled inside otherwise. For example, 1400 x 540 becomes 700 x 540, and 40000 x
    // 30000 becomes the largest size, 1050 x 810.
    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        restoreHostState (*p, juce::String ("<Subkarn_Preset CurrentWidth=\"") + c.width + "\" CurrentHeight=\"" + c.height + "\"/>");
        EXPECT_EQ (p->editorWidth, c.expectWidth) << c.width << " x " << c.height;
        EXPECT_EQ (p->editorHeight, c.expectHeight) << c.width << " x " << c.height;
    }
}

TEST (StateDocument, HostRestoreCarriesWindowAndHqButPresetFilesDoNot)
{
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
    } hqHeard;

    auto p = makeProcessor();
    p->hqParameter->setValue (1.0f);
    // HQ is on before the listener is attached, so everything the listener hears comes from the
    // restore.
    p->hqParameter->addListener (&hqHeard);

    // A host restore without "isHQ" switches HQ off, and says so like every
    // restored value; a bad side is ignored, and the size kept is one the
    // editor can have.
    restoreHostState (*p, "<Subkarn_Preset CurrentWidth=\"-5\" CurrentHeight=\"900\"/>");
    EXPECT_FLOAT_EQ (p->hqParameter->getValue(), 0.0f);
    EXPECT_EQ (hqHeard.values, std::vector<float> { 0.0f });
    EXPECT_EQ (p->editorWidth, 700);
    EXPECT_EQ (p->editorHeight, 540);

    // A preset file, however soon after a restore, carries neither: the
    // window size and HQ stay. Its name is its file's.
    p->hqParameter->setValue (1.0f);
    const auto file = writeTempPreset ("<?xml version=\"1.0\"?>\n<Subkarn_Preset presetName=\"Thick\" "
                                       "CurrentWidth=\"1400\" isHQ=\"0.0\" Oct1=\"0.9\"/>");
    EXPECT_TRUE (p->loadPreset (file).isEmpty());
    file.deleteFile();
    // The name comes from the file name, not from the document's presetName "Thick".
    EXPECT_EQ (p->loadedPreset().name, file.getFileNameWithoutExtension());
    EXPECT_EQ (p->loadedPreset().file, file);
    EXPECT_FALSE (p->loadedPreset().modified);
    EXPECT_FLOAT_EQ (p->oct1Parameter->getValue(), 0.9f);
    // The file's CurrentWidth of 1400 is ignored, and the window stays 700 wide.
    EXPECT_EQ (p->editorWidth, 700);
    EXPECT_FLOAT_EQ (p->hqParameter->getValue(), 1.0f);
    EXPECT_EQ (hqHeard.values.size(), 1u);
    p->hqParameter->removeListener (&hqHeard);
}

TEST (StateDocument, PresetDocumentLeavesOutHostOnlyFields)
{
    auto p = makeProcessor();
    // While writingPresetFile is set, writeStateDocument leaves out the attributes that only a
    // host state carries.
    p->writingPresetFile = true;
    juce::XmlElement element ("Subkarn_Preset");
    p->writeStateDocument (element);
    p->writingPresetFile = false;

    p->setLoadedPreset ({ juce::File ("/presets/Bass.qvp"), "Bass", true });
    p->parameterLocks[subkarn::oct1Index] = true;
    for (auto* name : { "CurrentWidth", "CurrentHeight", "isHQ", "newPluginState", "HQ", "presetFile", "presetModified",
                        "lockedParameters" })
        EXPECT_FALSE (element.hasAttribute (name)) << name;
    EXPECT_TRUE (element.hasAttribute ("CircuitType"));
    // presetName must be the first attribute written.
    EXPECT_EQ (element.getAttributeName (0), "presetName");
}

TEST (StateDocument, APresetThatCannotBeReadChangesNothingAndSaysWhy)
{
    auto p = makeProcessor();
    // A pending first preparation and a cleared keepRestoredValues must both survive every failed
    // load.
    p->firstPreparePending = true;
    p->keepRestoredValues = false;
    const quorvia::LoadedPreset before { juce::File ("/presets/Bass.qvp"), "Bass", true };
    p->setLoadedPreset (before);

    auto huge = juce::File::createTempFile (".qvp");
    {
        juce::FileOutputStream out (huge);
        out.writeString ("<Subkarn_Preset Mix=\"0.1\" x=\"");
        // 2 << 20 is 2,097,152 bytes inside one attribute, which is enough to trip the size limit
        // on preset files.
        out.writeRepeatedByte ('a', 2 << 20);
        out.writeString ("\"/>");
    }
    const auto foreign = writeTempPreset ("<Other Mix=\"0.1\"/>");
    const auto truncated = writeTempPreset ("<?xml version=\"1.0\"?>\n<Subkarn_Preset Mix=\"0.1\" Dry=\"0.");
    const auto garbage = writeTempPreset (juce::String ("\x01\x02\x03 garbage"));
    const auto empty = writeTempPreset ({});
    // The temporary file's path is turned into a directory so that loadPreset meets a folder.
    const auto folder = juce::File::createTempFile ("folder.qvp");
    folder.createDirectory();

    const std::pair<juce::File, const char*> cases[] = {
        { foreign, "damaged or not a Subkarn preset" },
        { truncated, "damaged or not a Subkarn preset" },
        { garbage, "damaged or not a Subkarn preset" },
        { empty, "empty" },
        { huge, "larger than any preset" },
        { folder, "a folder" },
        { juce::File ("/nonexistent/preset.qvp"), "does not exist" },
    };
    for (const auto& [file, why] : cases)
    {
        SCOPED_TRACE (file.getFullPathName());
        // loadPreset runs a second time only to print its message when the check fails.
        EXPECT_TRUE (p->loadPreset (file).contains (why)) << p->loadPreset (file);
        EXPECT_FALSE (p->keepRestoredValues); // not even this changes
        EXPECT_FLOAT_EQ (p->mixParameter->getValue(), 1.0f);
        EXPECT_EQ (p->loadedPreset(), before);
        // deleteRecursively also removes the folder case.
        file.deleteRecursively();
    }
}

TEST (ParameterLocks, LockedParametersSurviveRestoresAndRandomize)
{
    auto p = makeProcessor();
    p->parameterLocks[subkarn::oct1Index] = true;
    p->oct1Parameter->setValue (0.8f);

    // Oct1 is locked and keeps 0.8, while the unlocked Dry takes the restored 0.2.
    restoreHostState (*p, "<Subkarn_Preset Oct1=\"0.1\" Dry=\"0.2\"/>");
    EXPECT_FLOAT_EQ (p->oct1Parameter->getValue(), 0.8f);
    EXPECT_FLOAT_EQ (p->dryParameter->getValue(), 0.2f);

    restoreHostState (*p, "<Subkarn_Preset/>"); // no Oct1: still kept
    EXPECT_FLOAT_EQ (p->oct1Parameter->getValue(), 0.8f);

    // Randomize: never the fixed six, never a locked one, never Poly.
    p->parameterLocks[subkarn::oct1Index] = true;
    // The fixed seed makes the 200 rounds the same on every run.
    juce::Random window (1234);
    // Only indices 0, 1, 5, 6, 7 and 8 are compared below, so the zeros at 2, 3, 4 and 9 are
    // placeholders.
    const auto before = std::array<float, 10> { p->hqParameter->getValue(), p->powerParameter->getValue(),
                                                0, 0, 0, p->trackingParameter->getValue(),
                                                p->inputGainParameter->getValue(), p->outputGainParameter->getValue(),
                                                p->mixParameter->getValue(), 0 };
    bool drySeenChanging = false;
    for (int round = 0; round < 200; ++round)
    {
        const auto dry = p->dryParameter->getValue();
        p->randomizeParameters (window);
        drySeenChanging |= dry != p->dryParameter->getValue();
        for (auto index : { 0, 1, 5, 6, 7, 8 })
            EXPECT_FLOAT_EQ (p->parameter (index).getValue(), before[static_cast<size_t> (index)]) << index;
        EXPECT_FLOAT_EQ (p->oct1Parameter->getValue(), 0.8f);
        // Circuit 6 is Poly, and randomize never picks it.
        EXPECT_LT (p->circuitIndex.load(), 6);
        EXPECT_LT (p->dryParameter->getValue(), 1.0f);
    }
    // At least one round must change Dry, so a randomize that does nothing fails.
    EXPECT_TRUE (drySeenChanging);
}
