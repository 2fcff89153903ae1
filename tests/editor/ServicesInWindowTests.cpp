// The window's preset bar, About box, settings window and news bell, wired
// to the processor: a scratch presets tree, a loopback news server.

#include "services/newsfeed/QV_NewsFeedComponent.h"
#include "services/settings/QV_PluginSettings.h"
#include "services/presets/PresetFiles.h"
#include "services/presets/QV_PresetMenu.h"
#include "services/settings/QV_SettingsDocumentWindow.h"
#include "tests/editor/EditorFixture.h"
#include "tests/services/newsfeed/NewsfeedTestServer.h"

using namespace subkarn;
using namespace subkarn::test;

namespace
{
juce::File presetsFolder (SubkarnAudioProcessor& p) { return juce::File (p.settings->presetsPath); }

void writePreset (const juce::File& file, float oct1)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Subkarn_Preset presetName=\""
                          + file.getFileNameWithoutExtension() + "\" Oct1=\"" + juce::String (oct1) + "\"/>\r\n");
}
} // namespace

TEST_F (EditorTest, PresetBarStepsThroughTheTreeAndMarksEdits)
{
    const auto bank = presetsFolder (*processor).getChildFile ("Bank");
    bank.deleteRecursively();
    writePreset (bank.getChildFile ("A.qvp"), 0.1f);
    writePreset (bank.getChildFile ("B.qvp"), 0.2f);
    writePreset (bank.getChildFile ("C.qvp"), 0.3f);

    openEditor (false);
    auto& menu = get<quorvia::QV_PresetMenu> ("presetMenu");
    auto& next = get<juce::Button> ("nextButton");
    auto& previous = get<juce::Button> ("prevButton");

    // A new instance without "00 - INIT" has loaded no preset and names
    // none (the menu shows its placeholder); the buttons then load as they
    // step and wrap round.
    EXPECT_EQ (menu.getText(), "");
    EXPECT_TRUE (processor->loadedPreset().name.isEmpty());
    const std::pair<juce::Button*, std::pair<const char*, float>> steps[] = {
        { &next, { "A", 0.1f } },
        { &next, { "B", 0.2f } },
        { &previous, { "A", 0.1f } },
        { &previous, { "C", 0.3f } },
    };
    for (auto [button, expected] : steps)
    {
        button->triggerClick();
        ASSERT_TRUE (waitUntil ([&] { return processor->loadedPreset().name == expected.first; })) << expected.first;
        EXPECT_EQ (menu.getText(), expected.first);
        EXPECT_FLOAT_EQ (processor->oct1Parameter->getValue(), expected.second);
    }

    // A change from the editor marks the preset edited.
    auto& knob = get<juce::Slider> ("oct2Slider");
    {
        const juce::Slider::ScopedDragNotification drag (knob);
        knob.setValue (0.9, juce::sendNotificationSync);
    }
    EXPECT_TRUE (processor->loadedPreset().modified);
    EXPECT_EQ (menu.getText(), "C*");

    // Randomize changes the randomizable parameters only.
    const auto mixBefore = processor->mixParameter->getValue();
    get<juce::Button> ("randButton").triggerClick();
    pump (50);
    EXPECT_EQ (processor->mixParameter->getValue(), mixBefore);
    EXPECT_EQ (menu.getText(), "C*");
    bank.deleteRecursively();
}

// A preset the host loads from its own browser (CLAP preset-load) is shown
// by the open preset bar as if the bar had loaded it: its entry, no "*",
// and no second load of it; one outside the tree by its name.
TEST_F (EditorTest, PresetBarShowsAPresetTheHostLoaded)
{
    const auto bank = presetsFolder (*processor).getChildFile ("Bank");
    bank.deleteRecursively();
    writePreset (bank.getChildFile ("A.qvp"), 0.1f);
    writePreset (bank.getChildFile ("B.qvp"), 0.2f);
    writePreset (bank.getChildFile ("C.qvp"), 0.3f);
    const auto outside = juce::File::createTempFile ("subkarn-outside").getChildFile ("Elsewhere.qvp");
    writePreset (outside, 0.6f);

    openEditor (false);
    auto& menu = get<quorvia::QV_PresetMenu> ("presetMenu");
    get<juce::Button> ("nextButton").triggerClick();
    get<juce::Button> ("nextButton").triggerClick();
    ASSERT_TRUE (waitUntil ([&] { return processor->loadedPreset().name == "B"; }));
    menu.soundEdited();
    ASSERT_EQ (menu.getText(), "B*");

    using LoadedBy = quorvia::PresetTarget::LoadedBy;
    ASSERT_TRUE (processor->loadPreset (bank.getChildFile ("C.qvp"), LoadedBy::host).isEmpty());
    editor->refreshFromProcessor();
    EXPECT_EQ (menu.getText(), "C");
    EXPECT_FALSE (processor->loadedPreset().modified);
    EXPECT_FLOAT_EQ (processor->oct1Parameter->getValue(), 0.3f);

    // Showing it must not load the file again.
    processor->oct1Parameter->setValue (0.9f);
    pump (50);
    EXPECT_FLOAT_EQ (processor->oct1Parameter->getValue(), 0.9f);

    ASSERT_TRUE (processor->loadPreset (outside, LoadedBy::host).isEmpty());
    editor->refreshFromProcessor();
    EXPECT_EQ (menu.getText(), "Elsewhere");
    EXPECT_FLOAT_EQ (processor->oct1Parameter->getValue(), 0.6f);

    bank.deleteRecursively();
    outside.getParentDirectory().deleteRecursively();
}

TEST_F (EditorTest, LogoMenuOpensTheAboutBoxAndTheSettingsWindow)
{
    openEditor();
    auto& logo = get<juce::ComboBox> ("logoMenu");
    juce::Component* about = nullptr;
    for (auto* child : editor->getWindow().getChildren())
        if (dynamic_cast<quorvia::QV_NewAboutComponent*> (child) != nullptr)
            about = child;
    ASSERT_NE (about, nullptr);
    EXPECT_FALSE (about->isVisible());
    // Above every control (only the knobs' value bubbles may go higher).
    const auto& children = editor->getWindow().getChildren();
    EXPECT_GT (children.indexOf (about), children.indexOf (&get ("circuitMenu")));
    logo.setSelectedId (QV_Subkarn_Window::aboutItem, juce::sendNotificationSync);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (0, 0, 1400, 1080));
    EXPECT_TRUE (waitUntil ([&] { return logo.getSelectedId() == 0; }));

    logo.setSelectedId (QV_Subkarn_Window::settingsItem, juce::sendNotificationSync);
    quorvia::QV_SettingsDocumentWindow* settingsWindow = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* w = dynamic_cast<quorvia::QV_SettingsDocumentWindow*> (juce::Desktop::getInstance().getComponent (i)))
            settingsWindow = w;
    ASSERT_NE (settingsWindow, nullptr);
    EXPECT_TRUE (settingsWindow->isVisible());
    EXPECT_EQ (settingsWindow->getName(), "Settings");
    settingsWindow->closeButtonPressed();
    EXPECT_FALSE (settingsWindow->isVisible());
}

TEST_F (EditorTest, NewsReachesTheBellAndOpeningItMarksEverythingRead)
{
    // A news server on the loopback address, configured before the
    // processor starts its feed.
    newsfeedtest::Server server;
    ASSERT_TRUE (server.isListening());
    newsfeedtest::Reply reply;
    reply.body = "[{\"id\":7,\"title\":\"One\",\"url\":\"https://example.com/1\",\"tags\":\"subkarn\"},"
                 "{\"id\":8,\"title\":\"Two\",\"url\":\"https://example.com/2\",\"tags\":\"news\"}]";
    server.setReply ("/news", reply);

    processor.reset();
    auto settings = std::make_unique<QV_PluginSettings> ("Subkarn.qvs");
    settings->load();
    const juce::File folder (settings->settingsPath);
    folder.getChildFile ("newsfeed.xml").deleteFile();
    folder.getChildFile ("newsfeed-server.xml")
        .replaceWithText ("<NEWSFEED_SERVER endpoint=\"" + server.address() + "\" newsPath=\"news\" newsTag=\"subkarn\"/>");
    processor = std::make_unique<SubkarnAudioProcessor>();
    ASSERT_TRUE (waitUntil ([&] { return processor->newsfeed.newsReady; }, 10000));
    EXPECT_EQ (processor->newsfeed.unreadCount, 2);

    openEditor (false);
    auto& bell = get<quorvia::QV_NewsFeedComponent> ("newsButton");
    EXPECT_EQ (bell.getBounds(), juce::Rectangle<int> (1067, -8, 80, 80));
    editor->refreshFromProcessor();
    EXPECT_EQ (bell.items.size(), 2);
    EXPECT_EQ (bell.badge.count, 2);

    // As after the menu stayed open under the pointer for two seconds.
    bell.newsOpened = true;
    editor->refreshFromProcessor();
    EXPECT_EQ (processor->newsfeed.unreadCount, 0);
    EXPECT_EQ (bell.badge.count, 0);
    const auto cache = juce::parseXML (folder.getChildFile ("newsfeed.xml"));
    ASSERT_NE (cache, nullptr);
    int read = 0;
    for (auto* item : cache->getChildIterator())
        read += item->getIntAttribute ("newsRead");
    EXPECT_EQ (read, 2);

    closeEditor();
    processor.reset();
    folder.getChildFile ("newsfeed-server.xml").deleteFile();
    folder.getChildFile ("newsfeed.xml").deleteFile();
}
