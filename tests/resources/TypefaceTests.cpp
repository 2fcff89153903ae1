// The three embedded faces load and hold the characters the editor draws.

#include "resources/SubkarnAssets.h"

#include <gtest/gtest.h>

namespace
{
using subkarn::assets::boldFace;
using subkarn::assets::iconFace;
using subkarn::assets::regularFace;

// JUCE's FreeType typefaces hand out the font's missing-glyph shape for a
// character the font lacks, so "has a glyph" means: a non-empty outline that
// differs from the one a surely absent character gets.
bool hasGlyph (juce::Typeface& face, juce::juce_wchar character)
{
    constexpr juce::juce_wchar absent = 0x10fffd; // private use, plane 16
    juce::Path missing, glyph;
    face.getOutlineForGlyph (static_cast<int> (absent), missing);
    face.getOutlineForGlyph (static_cast<int> (character), glyph);
    return ! glyph.isEmpty() && glyph.toString() != missing.toString();
}

TEST (Typefaces, LoadFromEmbeddedDataWithTheirFamilyAndStyle)
{
    struct Case
    {
        juce::Typeface::Ptr face;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        { regularFace(), "PT Sans", "Regular" },
        { boldFace(), "PT Sans", "Bold" },
        { iconFace(), "FontAwesome", "Regular" },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.face, nullptr) << c.family;
        EXPECT_EQ (c.face->getName(), c.family);
        EXPECT_EQ (c.face->getStyle(), c.style) << c.family;
    }
}

TEST (Typefaces, AreMadeOncePerProcess)
{
    EXPECT_EQ (regularFace(), regularFace());
    EXPECT_EQ (boldFace(), boldFace());
    EXPECT_EQ (iconFace(), iconFace());
    EXPECT_NE (regularFace(), boldFace());
}

TEST (Typefaces, TextFacesCoverTheEditorsLatinText)
{
    // Captions, menus, preset names and the About box: Latin letters, digits,
    // punctuation and the accented letters of Western European names.
    const juce::String text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;-+()[]/%&'\"!?_#"
                              + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8\xc3\xb1\xc3\xa7\xc3\x85\xc2\xb0"));
    for (auto face : { regularFace(), boldFace() })
    {
        ASSERT_NE (face, nullptr);
        for (auto character : text)
        {
            if (character == ' ')
                continue;
            EXPECT_TRUE (hasGlyph (*face, character))
                << face->getStyle() << " lacks U+" << juce::String::toHexString ((int) character);
        }
    }
}

TEST (Typefaces, IconFaceHasThePresetBarAndNewsGlyphs)
{
    auto face = iconFace();
    ASSERT_NE (face, nullptr);
    // previous, next, save, delete, reset, randomise, the news bell
    for (int glyph : { 0xf0d9, 0xf0da, 0xf0c7, 0xf00d, 0xf01e, 0xf074, 0xf0a2 })
        EXPECT_TRUE (hasGlyph (*face, static_cast<juce::juce_wchar> (glyph))) << "U+" << juce::String::toHexString (glyph);

    // And the check itself can fail: the icon font has no Latin letters.
    EXPECT_FALSE (hasGlyph (*face, 'A'));
}
} // namespace
