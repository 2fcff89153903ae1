// Pictures of the whole editor for people to look at (and for the README):
// written, not compared pixel by pixel.

#include "tests/editor/EditorFixture.h"

using namespace subkarn::test;

namespace
{
void writePng (const juce::Image& image, const juce::String& name)
{
    const juce::File file (juce::String (SUBKARN_TEST_OUTPUT_DIR) + "/" + name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST_F (EditorTest, ScreenshotsAtEverySize)
{
    auto& ed = openEditor();
    for (auto [w, h, name] : { std::tuple (700, 540, "editor-700x540.png"), std::tuple (466, 360, "editor-466x360.png"),
                               std::tuple (1050, 810, "editor-1050x810.png") })
    {
        ed.setSize (w, h);
        pump (200);
        const auto shot = ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (shot.getWidth(), w);
        writePng (shot, name);
    }
}
