/*
 * Checks the screen that decides whether bytes read from disk may become a preset element. A table
 * of labelled byte strings goes through parsePresetDocument, each with its expected outcome, and
 * the older settings root tag must still pass parseBoundedXml.
 */
#include "services/documents/DocumentFiles.h"
#include "services/presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds a document nested depth levels deep, counting the root: each loop runs depth − 1 times,
// so nested (16) is the root around fifteen <a> elements, and nested (17) adds the one level the
// screen must refuse.
std::string nested (int depth)
{
    std::string text = "<Subkarn_Preset>";
    for (int i = 1; i < depth; ++i)
        text += "<a>";
    for (int i = 1; i < depth; ++i)
        text += "</a>";
    return text + "</Subkarn_Preset>";
}
} // namespace

// Every document read from disk passes this screen before JUCE's parser sees
// it; several of the refused shapes made that parser hang or read out of
// bounds under the fuzzer.
TEST (PresetDocument, OnlyPlainDocumentsReachTheParser)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // The zero-byte row gives an explicit length of 18, so the NUL after the 17-character document
    // is part of the bytes. The too-large row pads with maxPresetFileBytes spaces, so its two tags
    // push it over that limit.
    const Case cases[] = {
        { "as the library writes it",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\"a &amp; b &#13;&#x1F600;\" Dry=\"0.5\"\r\n    Oct1=\"1.0\"/>\r\n",
          true },
        { "tag in another letter case", "<subkarn_PRESET Dry=\"0.5\"/>", true },
        { "comments and children", "<!-- c --><Subkarn_Preset><x a='1'>t&lt;</x><!-- d --></Subkarn_Preset>", true },
        { "UTF-8 byte order mark", "\xef\xbb\xbf<Subkarn_Preset/>", true },
        { "sixteen levels", nested (16), true },
        { "seventeen levels", nested (17), false },
        { "another root tag", "<Other_Preset Dry=\"0.5\"/>", false },
        { "unterminated character reference", "<Subkarn_Preset>&#x11", false },
        { "character reference to nothing", "<Subkarn_Preset>&#0;</Subkarn_Preset>", false },
        { "unknown entity", "<Subkarn_Preset a=\"&u;\"/>", false },
        { "processing instruction then text", "<Subkarn_Preset><?x?>text</Subkarn_Preset>", false },
        { "processing instruction inside a tag", "<Subkarn_Preset<?x?>>text</Subkarn_Preset>", false },
        { "DOCTYPE", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><Subkarn_Preset a=\"&e;\"/>", false },
        { "CDATA", "<Subkarn_Preset><![CDATA[x]]></Subkarn_Preset>", false },
        { "unterminated comment", "<Subkarn_Preset/><!-- ", false },
        { "unbalanced", "<Subkarn_Preset><a></Subkarn_Preset>", false },
        { "unterminated tag", "<Subkarn_Preset Dry=\"0.5\"", false },
        { "invalid UTF-8", "<Subkarn_Preset a=\"\xfc\x1d\"/>", false },
        { "overlong '<'", "<Subkarn_Preset>\xc0\xbc?x?></Subkarn_Preset>", false },
        { "surrogate", "<Subkarn_Preset a=\"\xed\xa0\x80\"/>", false },
        { "four-byte character", "<Subkarn_Preset a=\"\xf0\x9f\x98\x80\"/>", true },
        { "control character", "<Subkarn_Preset a=\"\x01\"/>", false },
        { "zero byte", std::string ("<Subkarn_Preset/>\0", 18), false },
        { "empty", "", false },
        { "too large", "<Subkarn_Preset>" + std::string (quorvia::maxPresetFileBytes, ' ') + "</Subkarn_Preset>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Pointer and size go in rather than a string, so embedded zero bytes and the empty input
        // reach the screen as they are.
        const auto element = quorvia::parsePresetDocument (c.bytes.data(), c.bytes.size());
        // Comparing the null test with the flag catches both a refused good document and an
        // accepted bad one.
        EXPECT_EQ (element != nullptr, c.accepted);
    }
}

TEST (PresetDocument, TheOlderSettingsTagStillParses)
{
    const std::string text = "<1399550574_Plugin_Settings pluginName=\"Subkarn\"/>";
    // The root here is not the preset tag, yet parseBoundedXml with a default-constructed third
    // argument must still return an element.
    EXPECT_NE (quorvia::parseBoundedXml (text.data(), text.size(), {}), nullptr);
}
