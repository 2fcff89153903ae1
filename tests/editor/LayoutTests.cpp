// Where every control sits in the native canvas, the order they are stacked
// in, and how the editor scales and sizes the window.

#include "editor/EditorLayout.h"
#include "services/settings/QV_PluginSettings.h"
#include "tests/editor/EditorFixture.h"

#include <limits>

using namespace subkarn;
using namespace subkarn::test;

namespace
{
struct Placement
{
    const char* name;
    juce::Rectangle<int> bounds;
};

// The layout table of the window at its native 1400 x 1080.
const Placement expectedPlacements[] = {
    { "Plugin BG", { 453, 101, 495, 879 } },
    { "dynLabelBg BG 1", { 752, 330, 159, 43 } },
    { "dynLabelBg BG 2", { 498, 330, 155, 43 } },
    { "oct1Slider", { 750, 172, 140, 141 } },
    { "oct2Slider", { 514, 172, 140, 141 } },
    { "octDrySlider", { 648, 290, 100, 97 } },
    { "ledIndicator", { 688, 158, 25, 26 } },
    { "footswitch", { 456, 409, 484, 585 } },
    { "logoMenu", { 20, 16, 206, 60 } },
    { "prevButton", { 421, 6, 54, 54 } },
    { "nextButton", { 925, 6, 54, 54 } },
    { "saveButton", { 979, 6, 54, 54 } },
    { "delButton", { 1033, 6, 54, 54 } },
    { "resetButton", { 367, 6, 54, 54 } },
    { "randButton", { 313, 6, 54, 54 } },
    { "hqButton", { 259, 4, 54, 54 } },
    { "pluginVersion", { 452, 46, 496, 54 } },
    { "TYPE", { 422, 996, 111, 24 } },
    { "TRACK", { 533, 996, 111, 24 } },
    { "IN", { 644, 996, 111, 24 } },
    { "OUT", { 755, 996, 111, 24 } },
    { "MIX", { 866, 996, 111, 24 } },
    { "circuitMenu", { 416, 1026, 120, 34 } },
    { "trackKnob", { 570, 1026, 34, 34 } },
    { "inKnob", { 681, 1026, 34, 34 } },
    { "outKnob", { 792, 1026, 34, 34 } },
    { "mixKnob", { 903, 1026, 34, 34 } },
};
} // namespace

TEST (EditorLayout, TheTableAtTheNativeSize)
{
    const auto l = editor::computeWindowLayout (1400, 1080, {});
    EXPECT_EQ (l.presetMenu, juce::Rectangle<int> (475, 6, 450, 54));
    EXPECT_EQ (l.newsButton, juce::Rectangle<int> (1067, -8, 80, 80));
    EXPECT_EQ (l.aboutBox, juce::Rectangle<int> (0, 0, 1400, 1080));
    EXPECT_EQ (l.logoBox.getPosition(), juce::Point<float> (20.0f, 16.0f));

    // A picture that failed to decode lays out at size 0.
    editor::PictureSizes missing;
    missing.pedal = {};
    EXPECT_EQ (editor::computeWindowLayout (1400, 1080, missing).pedal, juce::Rectangle<int> (700, 540, 0, 0));
}

TEST (EditorLayout, TheCanvasIsTheLargestThatFitsCentred)
{
    struct Case
    {
        int width, height;
        float scale;
        int x, y;
    };
    const Case cases[] = {
        { 700, 540, 0.5f, 0, 0 }, { 1050, 810, 0.75f, 0, 0 }, { 466, 360, 466.0f / 1400.0f, 0, 0 }, { 1000, 816, 1000.0f / 1400.0f, 0, 22 }, // Ardour's frame: a band above and below
        { 1050, 540, 0.5f, 175, 0 },
        { 466, 810, 466.0f / 1400.0f, 0, 225 },
        { 990, 763, 763.0f / 1080.0f, 0, 0 },
        { 2000, 1000, 0.75f, 475, 95 }, // no larger than the largest pedal
    };
    for (const auto& c : cases)
    {
        const auto placement = editor::placeCanvas (c.width, c.height);
        EXPECT_FLOAT_EQ (placement.scale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (placement.x, c.x) << c.width << " x " << c.height;
        EXPECT_EQ (placement.y, c.y) << c.width << " x " << c.height;
        // Whole inside the editor.
        const auto area = placement.area();
        EXPECT_LE (area.getRight(), static_cast<float> (c.width) + 1.0e-3f);
        EXPECT_LE (area.getBottom(), static_cast<float> (c.height) + 1.0e-3f);
    }
}

TEST (EditorSize, FramesWithinTheLimitsAreKeptAndAnyOtherComesInside)
{
    using editor::constrainFrameSize;
    using editor::EditorSize;

    // Whatever a host or the corner gave the editor reads back unchanged,
    // or a reopened editor would creep.
    for (int w = editor::minimumWidth; w <= editor::frameMaximumWidth; w += 7)
        for (int h = editor::minimumHeight; h <= editor::frameMaximumHeight; h += 5)
            EXPECT_EQ (constrainFrameSize (w, h), (EditorSize { w, h }));

    // Anything at all comes inside the limits.
    const int sides[] = { std::numeric_limits<int>::min(), -1, 0, 1, 359, 360, 466, 540, 700, 719, 720, 933,
                          1050, 1051, 1400, 30000, std::numeric_limits<int>::max() };
    for (auto w : sides)
        for (auto h : sides)
        {
            const auto size = constrainFrameSize (w, h);
            EXPECT_GE (size.width, editor::minimumWidth);
            EXPECT_LE (size.width, editor::frameMaximumWidth);
            EXPECT_GE (size.height, editor::minimumHeight);
            EXPECT_LE (size.height, editor::frameMaximumHeight);
            EXPECT_EQ (constrainFrameSize (size.width, size.height), size) << w << " x " << h;
        }

    EXPECT_EQ (constrainFrameSize (0, 540), (EditorSize { 700, 540 }));
    EXPECT_EQ (constrainFrameSize (1400, 540), (EditorSize { 1400, 540 }));
    EXPECT_EQ (constrainFrameSize (700, 100), (EditorSize { 700, 360 }));
    EXPECT_EQ (constrainFrameSize (40000, 30000), (EditorSize { 3840, 2160 }));
}

// Sizes read from a project or the settings are ones the resize corner
// could have made.
TEST (EditorSize, DocumentSizesTheCornerMakesAreKeptAndAnyOtherComesInside)
{
    using editor::constrainEditorSize;
    using editor::EditorSize;

    // Whatever the editor's own constrainer gives a corner drag must read
    // back unchanged, or a reopened editor would creep.
    juce::ComponentBoundsConstrainer constrainer;
    constrainer.setSizeLimits (editor::minimumWidth, editor::minimumHeight, editor::maximumWidth, editor::maximumHeight);
    constrainer.setFixedAspectRatio (editor::aspectRatio());
    for (int w = 300; w <= 1200; ++w)
    {
        auto bounds = juce::Rectangle<int> (0, 0, w, w);
        constrainer.checkBounds (bounds, { 0, 0, 700, 540 }, {}, false, false, true, true);
        EXPECT_EQ (constrainEditorSize (bounds.getWidth(), bounds.getHeight()), (EditorSize { bounds.getWidth(), bounds.getHeight() }))
            << bounds.toString();
    }

    // Anything at all: within the limits, on the proportions to a pixel,
    // and a second pass changes nothing.
    const int sides[] = { std::numeric_limits<int>::min(), -1, 0, 1, 359, 360, 466, 540, 700, 719, 720, 933,
                          1050, 1051, 1400, 30000, std::numeric_limits<int>::max() };
    for (auto w : sides)
        for (auto h : sides)
        {
            const auto size = constrainEditorSize (w, h);
            EXPECT_GE (size.width, editor::minimumWidth);
            EXPECT_LE (size.width, editor::maximumWidth);
            EXPECT_GE (size.height, editor::minimumHeight);
            EXPECT_LE (size.height, editor::maximumHeight);
            EXPECT_LE (std::abs (size.width - size.height * editor::aspectRatio()), 1.0) << w << " x " << h;
            EXPECT_EQ (constrainEditorSize (size.width, size.height), size) << w << " x " << h;
        }

    EXPECT_EQ (constrainEditorSize (0, 540), (EditorSize { 700, 540 }));
    EXPECT_EQ (constrainEditorSize (1400, 540), (EditorSize { 700, 540 }));
    EXPECT_EQ (constrainEditorSize (700, 1000), (EditorSize { 700, 540 }));
    EXPECT_EQ (constrainEditorSize (40000, 30000), (EditorSize { 1050, 810 }));
}

TEST_F (EditorTest, EveryControlAtItsPlaceAndInStackingOrder)
{
    openEditor (false);
    for (const auto& p : expectedPlacements)
    {
        auto* c = find (p.name);
        ASSERT_NE (c, nullptr) << p.name;
        EXPECT_EQ (c->getBounds(), p.bounds) << p.name;
    }

    // Later children lie above earlier ones.
    const juce::StringArray expectedOrder { "logoMenu", "presetMenu", "prevButton", "nextButton", "saveButton",
                                            "delButton", "resetButton", "randButton", "hqButton", "pluginVersion",
                                            "Plugin BG", "oct1Slider", "oct2Slider", "octDrySlider", "ledIndicator",
                                            "footswitch", "dynLabelBg BG 1", "dynLabelBg BG 2", "IN", "inKnob", "OUT",
                                            "outKnob", "MIX", "mixKnob", "TRACK", "trackKnob", "TYPE", "circuitMenu" };
    juce::StringArray order;
    for (auto* child : editor->getWindow().getChildren())
        if (expectedOrder.contains (child->getName()))
            order.add (child->getName());
    juce::StringArray present;
    for (const auto& name : expectedOrder)
        if (find (name) != nullptr)
            present.add (name);
    EXPECT_EQ (order, present);
}

TEST_F (EditorTest, SizeComesFromTheStateOrTheSavedSize)
{
    {
        auto& ed = openEditor (false);
        EXPECT_EQ (ed.getWidth(), 700);
        EXPECT_EQ (ed.getHeight(), 540);
        ed.setSize (1050, 810);
        EXPECT_EQ (processor->editorWidth, 1050);
        EXPECT_EQ (processor->editorHeight, 810);
        closeEditor();
    }
    // The instance's own size comes back when the editor reopens...
    EXPECT_EQ (openEditor (false).getWidth(), 1050);
    closeEditor();

    // ...unless the user keeps one size for every editor: then the size the
    // last editor closed at.
    processor->settings->guiSizeSaved = true;
    processor->settings->savedWidth = 466;
    processor->settings->savedHeight = 360;
    auto& ed = openEditor (false);
    EXPECT_EQ (ed.getWidth(), 466);
    ed.setSize (933, 720);
    closeEditor();
    EXPECT_EQ (processor->settings->savedWidth, 933);
    EXPECT_EQ (processor->settings->savedHeight, 720);

    // The settings document is a file anyone can edit: a size the editor
    // cannot have opens it at one it can, before anything is shown.
    struct Case
    {
        int width, height, expectWidth, expectHeight;
    };
    const Case cases[] = { { 0, 0, 700, 540 }, { -466, -360, 700, 540 }, { 1, 1, 466, 360 }, { 960, 540, 700, 540 }, { 40000, 30000, 1050, 810 }, { std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1050, 810 } };
    for (const auto& c : cases)
    {
        processor->settings->savedWidth = c.width;
        processor->settings->savedHeight = c.height;
        auto& opened = openEditor (false);
        EXPECT_EQ (opened.getWidth(), c.expectWidth) << c.width << " x " << c.height;
        EXPECT_EQ (opened.getHeight(), c.expectHeight) << c.width << " x " << c.height;
        closeEditor();
    }
}

TEST_F (EditorTest, HostsSeeTheLimitsAndTheCornerKeepsTheProportions)
{
    auto& ed = openEditor (false);
    auto* constrainer = ed.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (ed.isResizable());
    EXPECT_EQ (constrainer->getMinimumWidth(), 466);
    EXPECT_EQ (constrainer->getMinimumHeight(), 360);
    EXPECT_EQ (constrainer->getMaximumWidth(), 3840);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2160);
    // Hosts size the frame; the editor fills any (JUCE's VST3 and LV2
    // wrappers would otherwise leave a band of the host's window).
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0);

    // The window is scaled to fit and stays 1400 x 1080 inside.
    ed.setSize (1050, 810);
    EXPECT_EQ (ed.getWindow().getBounds(), juce::Rectangle<int> (0, 0, 1400, 1080));
    EXPECT_EQ (ed.getWindow().getTransform().mat00, 0.75f);
    EXPECT_EQ (ed.getWindow().getTransform().mat11, 0.75f);
    EXPECT_EQ (ed.getCorner().getBounds(), juce::Rectangle<int> (1030, 790, 20, 20));

    // Off the proportions: centred, the corner still in the frame's corner.
    ed.setSize (1000, 816);
    EXPECT_FLOAT_EQ (ed.getWindow().getTransform().mat00, 1000.0f / 1400.0f);
    EXPECT_FLOAT_EQ (ed.getWindow().getTransform().mat12, 22.0f);
    EXPECT_EQ (ed.getCorner().getBounds(), juce::Rectangle<int> (980, 796, 20, 20));
}
