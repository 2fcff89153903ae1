// Pictures of the whole editor for people to look at (and for the README):
// written, not compared pixel by pixel; a few points tell that the pedal is
// where it belongs at every size.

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
        writePng (shot, name);

        // Canvas points scaled to this size: the pedal's green paint beside
        // the product name, the dark backdrop left of the pedal.
        const auto scale = static_cast<float> (w) / 1400.0f;
        const auto at = [&] (int x, int y) {
            return shot.getPixelAt (static_cast<int> (static_cast<float> (x) * scale), static_cast<int> (static_cast<float> (y) * scale));
        };
        const auto pedal = at (500, 620);
        EXPECT_GT (pedal.getGreen(), pedal.getRed() + 15) << name;
        EXPECT_GT (pedal.getGreen(), pedal.getBlue() + 5) << name;
        EXPECT_LT (at (150, 600).getBrightness(), 0.3f) << name;
    }
}

// The About box and the settings window over the editor, at the smallest,
// the default and the largest size: the About box scales with the editor,
// the settings window is a window of its own at its own size, centred on it.
TEST_F (EditorTest, AboutBoxAndSettingsWindowScreenshotsAtEverySize)
{
    auto& ed = openEditor();
    auto& logo = *find<juce::ComboBox> ("logoMenu");
    juce::Component* about = nullptr;
    for (auto* child : ed.getWindow().getChildren())
        if (child->getName() == "aboutBox")
            about = child;
    ASSERT_NE (about, nullptr);

    for (auto [w, h] : { std::pair (466, 360), std::pair (700, 540), std::pair (1050, 810) })
    {
        const auto size = juce::String (w) + "x" + juce::String (h);
        ed.setSize (w, h);
        logo.setSelectedId (QV_Subkarn_Window::aboutItem, juce::sendNotificationSync);
        pump (200);
        ASSERT_TRUE (about->isVisible());
        writePng (ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f), "about-box-" + size + ".png");
        about->setVisible (false);

        logo.setSelectedId (QV_Subkarn_Window::settingsItem, juce::sendNotificationSync);
        juce::Component* settings = nullptr;
        ASSERT_TRUE (waitUntil ([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "Settings" && c->isShowing())
                    settings = c;
            return settings != nullptr;
        }));
        pump (200);
        // What the screen shows: the editor, the settings window on top.
        juce::Image screen (juce::Image::RGB, w, h, true);
        {
            juce::Graphics g (screen);
            g.drawImageAt (ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f), 0, 0);
            const auto at = settings->getScreenPosition() - ed.getScreenPosition();
            g.drawImageAt (settings->createComponentSnapshot (settings->getLocalBounds(), true, 1.0f), at.x, at.y);
        }
        writePng (screen, "settings-window-" + size + ".png");
        settings->setVisible (false);
        pump (50);
    }
}
