#pragma once

#include "editor/SubkarnAudioProcessorEditor.h"
#include "processor/SubkarnAudioProcessor.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace subkarn::test
{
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
