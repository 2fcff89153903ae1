// The editor of the VST3 and LV2 builds, embedded by JUCE's own hosting into
// a window of the host's (the test's), as each format requires: an
// IPlugView for VST3, an X11 UI given the host's parent window for LV2.

#include "tests/formats/FormatHosts.h"

#include <gtest/gtest.h>

// X11 last: its macros (None, Bool) clash with names in the headers above.
#include "tests/formats/ScreenPixels.h"

#include <cstdlib>

using namespace subkarn::formats;

namespace
{
// The host's plain window around the editor, as a host without a title bar
// of its own shows it.
void showInHostWindow (juce::DocumentWindow& window, juce::AudioProcessorEditor& editor)
{
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (&editor, true);
    window.setTopLeftPosition (20, 20);
    window.setVisible (true);
}

class FormatEditor : public ::testing::TestWithParam<Format>
{
};

std::string nameOf (const ::testing::TestParamInfo<Format>& info) { return formatName (info.param); }
} // namespace

TEST_P (FormatEditor, OpensInTheHostsWindowFollowsAResizeAndDraws)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command starts one)";

    std::string error;
    auto hosted = loadWithJuce (GetParam(), error);
    ASSERT_NE (hosted.instance, nullptr) << error;
    auto& plugin = *hosted.instance;

    plugin.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        juce::DocumentWindow window ("host", juce::Colours::black, 0, true);
        showInHostWindow (window, *editor);
        pumpMessages (500);

        EXPECT_GE (editor->getWidth(), 100);
        EXPECT_GE (editor->getHeight(), 100);

        // Then the host's window is resized a little and back, as when the
        // user drags its edge: JUCE's VST3 host passes that on to the view,
        // and JUCE's LV2 host sizes its XEmbed container for the plug-in's
        // window only after one (so it is repeated until the plug-in's
        // window exists). A debug build paints the pedal slowly: look again
        // until it shows.
        const auto size = editor->getBounds();
        Display* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        int colours = 0;
        for (int attempt = 0; attempt < 50 && colours <= 20; ++attempt)
        {
            if (attempt % 5 == 0)
            {
                editor->setSize (size.getWidth() + 2, size.getHeight());
                pumpMessages (100);
                editor->setSize (size.getWidth(), size.getHeight());
            }
            pumpMessages (200);
            const auto area = editor->getScreenBounds();
            colours = distinctColours (display, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        }
        XCloseDisplay (display);
        EXPECT_GT (colours, 20) << "the plug-in drew nothing into the host's window";

        window.clearContentComponent();
    }

    editor.reset();
    pumpMessages (100);
    plugin.releaseResources();
    hosted.instance.reset();
    pumpMessages (10);
}

TEST_P (FormatEditor, SizesFromAProjectAreOnesTheEditorCanHave)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command starts one)";

    struct Case
    {
        const char* width;
        const char* height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        { "0", "0", 700, 540 },
        { "-5", "-9", 700, 540 },
        { "1", "1", 466, 360 },
        { "1400", "540", 700, 540 },
        { "40000", "30000", 1050, 810 },
        { "2147483647", "2147483647", 1050, 810 },
    };
    for (const auto& c : cases)
    {
        std::string error;
        auto hosted = load (GetParam(), error);
        ASSERT_NE (hosted, nullptr) << error;
        juce::XmlElement document ("Subkarn_Preset");
        document.setAttribute ("CurrentWidth", c.width);
        document.setAttribute ("CurrentHeight", c.height);
        ASSERT_TRUE (hosted->restoreState (pluginStateFor (document)));

        std::unique_ptr<juce::AudioProcessorEditor> editor (hosted->juceInstance()->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        pumpMessages (50);
        // JUCE's LV2 wrapper passes the size through the editor's
        // constrainer once more.
        EXPECT_NEAR (editor->getWidth(), c.expectWidth, 1) << c.width << " x " << c.height;
        EXPECT_NEAR (editor->getHeight(), c.expectHeight, 1) << c.width << " x " << c.height;
        editor.reset();
        pumpMessages (20);
    }
}

// A host that sizes the plug-in's window itself, off the pedal's
// proportions (Ardour's window dragged by its edge): the frame is filled to
// its last pixel, with the pedal's canvas centred at the largest size that
// fits.
TEST_P (FormatEditor, AHostSizedFrameIsFilledWithThePedalCentred)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command starts one)";

    std::string error;
    auto hosted = loadWithJuce (GetParam(), error);
    ASSERT_NE (hosted.instance, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("host", juce::Colours::black, 0, true);
    showInHostWindow (window, *editor);
    pumpMessages (300);

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    struct Frame
    {
        int width, height;
    };
    // A band above and below, a band left and right, and one on the
    // proportions for reference.
    for (const auto frame : { Frame { 1000, 816 }, Frame { 1050, 600 }, Frame { 700, 540 } })
    {
        // JUCE's VST3 host asks the view whether it takes the size, its LV2
        // host hands it over; either way the frame is this size.
        const auto what = formatName (GetParam()) + std::string (" ") + std::to_string (frame.width) + "x"
                          + std::to_string (frame.height);
        ScreenArea shot;
        const auto fw = static_cast<float> (frame.width), fh = static_cast<float> (frame.height);
        const auto scale = std::min (fw / 1400.0f, fh / 1080.0f);
        const auto left = (fw - 1400.0f * scale) / 2.0f, top = (fh - 1080.0f * scale) / 2.0f;
        // Canvas point to frame pixel.
        const auto at = [&] (float x, float y) {
            return shot.pixel (static_cast<int> (left + x * scale), static_cast<int> (top + y * scale));
        };
        // Not one pixel of the host's black.
        const auto blackPixels = [&] {
            int black = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    black += shot.pixel (x, y) == 0 ? 1 : 0;
            return black;
        };
        // JUCE's LV2 host sizes its XEmbed container for the plug-in's
        // window only after a resize; the user's drag makes many.
        editor->setSize (frame.width, frame.height);
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            if (attempt > 0 && attempt % 3 == 0)
            {
                editor->setSize (frame.width + 2, frame.height);
                pumpMessages (100);
                editor->setSize (frame.width, frame.height);
            }
            pumpMessages (attempt == 0 ? 400 : 200);
            const auto area = editor->getScreenBounds();
            shot = ScreenArea (display, area.getX(), area.getY(), frame.width, frame.height);
            if (isPedalGreen (at (700.0f, 620.0f)) && blackPixels() == 0)
                break;
        }
        ASSERT_EQ (editor->getWidth(), frame.width) << what;
        ASSERT_EQ (editor->getHeight(), frame.height) << what;
        ASSERT_TRUE (shot.valid()) << what;
        EXPECT_EQ (blackPixels(), 0) << what;

        // The pedal's enclosure (canvas 455..946 x 103..978) just inside
        // and just outside each edge, where the canvas is placed centred.
        EXPECT_TRUE (isPedalGreen (at (700.0f, 620.0f))) << what;
        EXPECT_TRUE (isPedalGreen (at (700.0f, 125.0f))) << what;
        EXPECT_FALSE (isPedalGreen (at (700.0f, 80.0f))) << what;
        EXPECT_TRUE (isPedalGreen (at (700.0f, 960.0f))) << what;
        EXPECT_FALSE (isPedalGreen (at (700.0f, 1000.0f))) << what;
        EXPECT_TRUE (isPedalGreen (at (475.0f, 620.0f))) << what;
        EXPECT_FALSE (isPedalGreen (at (430.0f, 620.0f))) << what;
        EXPECT_TRUE (isPedalGreen (at (925.0f, 620.0f))) << what;
        EXPECT_FALSE (isPedalGreen (at (970.0f, 620.0f))) << what;

        const auto file = juce::File (SUBKARN_TEST_OUTPUT_DIR).getChildFile ("host-sized-" + juce::String (what).replace (" ", "-") + ".png");
        shot.save (file);
    }

    XCloseDisplay (display);
    window.clearContentComponent();
    editor.reset();
    pumpMessages (100);
    hosted.instance.reset();
    pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Formats, FormatEditor, ::testing::Values (Format::vst3, Format::lv2), nameOf);
