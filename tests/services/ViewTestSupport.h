#pragma once

// What the view tests share: the editor's look and feel with the window's
// colours, finding the popups and dialogs the views open, and writing the
// pictures people look at.

#include "lookandfeel/pluginLookAndFeel.h"
#include "tests/support/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace subkarn::test
{
// The editor's look with the colours the window sets on it.
struct EditorLook : pluginLookAndFeel
{
    EditorLook()
    {
        const auto shade = themeShade.withAlpha (static_cast<juce::uint8> (0xf2));
        setColour (juce::PopupMenu::highlightedBackgroundColourId, themeText);
        setColour (juce::PopupMenu::highlightedTextColourId, shade);
        setColour (juce::PopupMenu::backgroundColourId, shade);
        setColour (juce::PopupMenu::textColourId, themeText);
        setColour (juce::PopupMenu::headerTextColourId, themeText);
        setColour (juce::BubbleComponent::backgroundColourId, shade);
        setColour (juce::BubbleComponent::outlineColourId, themeText);
        setColour (juce::TooltipWindow::textColourId, themeText);
        setColour (juce::TextEditor::textColourId, themeText);
    }
};

// The open popup menu: JUCE names its window "menu", and the editor's look
// opens it inside the parent of the component it is attached to.
inline juce::Component* openMenuIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}

// A window of the given class on the desktop (dialogs open there).
template <typename WindowClass>
WindowClass* desktopWindow (const juce::String& name = {})
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<WindowClass*> (desktop.getComponent (i)))
            if (window->isVisible() && (name.isEmpty() || window->getName() == name))
                return window;
    return nullptr;
}

// The first child, at any depth, that is a button with this text.
inline juce::Button* buttonWithText (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            if (button->getButtonText() == text && button->isShowing())
                return button;
        if (auto* found = buttonWithText (*child, text))
            return found;
    }
    return nullptr;
}

// Writes a picture next to the test binary for people to look at.
inline juce::File writePicture (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (SUBKARN_TEST_OUTPUT_DIR).getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace subkarn::test
