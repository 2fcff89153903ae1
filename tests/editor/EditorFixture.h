#pragma once

#include "editor/SubkarnAudioProcessorEditor.h"
#include "processor/SubkarnAudioProcessor.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <stdexcept>

namespace subkarn::test
{
// Pixels of `area` (editor coordinates) in the theme's highlight colour:
// the focus ring, HQ while it is on.
inline int highlightPixels (const juce::Image& shot, juce::Rectangle<int> area)
{
    const auto& highlight = quorvia::palette::highlight;
    int n = 0;
    area = area.getIntersection (shot.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            if (std::abs (c.getRed() - highlight.getRed()) < 40 && std::abs (c.getGreen() - highlight.getGreen()) < 40
                && std::abs (c.getBlue() - highlight.getBlue()) < 50)
                ++n;
        }
    return n;
}

// Everything a parameter tells its listeners, the host's wrapper among
// them: 'b' and 'e' for a gesture's begin and end, 'v' with each value.
struct Recorder final : juce::AudioProcessorParameter::Listener
{
    explicit Recorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~Recorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float v) override { events.push_back ({ 'v', v }); }
    void parameterGestureChanged (int, bool starting) override { events.push_back ({ starting ? 'b' : 'e', 0.0f }); }

    int count (char kind) const
    {
        return static_cast<int> (std::count_if (events.begin(), events.end(), [kind] (auto& e) { return e.first == kind; }));
    }

    // The kinds in order with the values run together: "bve" for one
    // gesture around any number of values, "" for nothing.
    std::string shape() const
    {
        std::string s;
        for (auto& e : events)
            if (e.first != 'v' || s.empty() || s.back() != 'v')
                s += e.first;
        return s;
    }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::pair<char, float>> events;
};

// A fresh processor per test, its editor opened the way a host does
// (createEditorIfNeeded) and shown in a top-level window of its own.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override { processor = std::make_unique<SubkarnAudioProcessor>(); }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    SubkarnAudioProcessorEditor& openEditor (bool onDesktop = true)
    {
        editor.reset (dynamic_cast<SubkarnAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        if (onDesktop)
        {
            editor->setOpaque (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setTopLeftPosition (40, 40);
            editor->setVisible (true);
        }
        return *editor;
    }

    void closeEditor()
    {
        if (editor == nullptr)
            return;
        juce::PopupMenu::dismissAllActiveMenus();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    template <typename T = juce::Component>
    T* find (const juce::String& name)
    {
        auto& window = editor->getWindow();
        for (auto* child : window.getChildren())
            if (child->getName() == name)
                return dynamic_cast<T*> (child);
        return nullptr;
    }

    // The named control, which must exist (the test fails otherwise).
    template <typename T = juce::Component>
    T& get (const juce::String& name)
    {
        if (auto* c = find<T> (name))
            return *c;
        throw std::runtime_error ("no control named " + name.toStdString());
    }

    std::unique_ptr<SubkarnAudioProcessor> processor;
    std::unique_ptr<SubkarnAudioProcessorEditor> editor;
};
} // namespace subkarn::test
