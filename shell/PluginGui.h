#pragma once

#include "shell/ClapHeaders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace subkarn::clap
{
// The processor's editor as the CLAP gui extension sees it, from gui.create
// to gui.destroy: embedded into the host's X11 window, or as a floating
// top-level window for hosts that ask for one. Everything here runs on the
// host's main thread, which is JUCE's message thread.
//
// Sizes towards the host are physical pixels (what CLAP asks for on X11):
// the editor's own size times JUCE's display scale and any scale the host
// set.
class PluginGui final
{
public:
    PluginGui (const clap_host_t* host, const clap_host_gui_t* hostGui, juce::AudioProcessor& processor, bool floating);
    ~PluginGui();

    bool valid() const noexcept;
    bool isFloating() const noexcept { return floating; }

    bool setScale (double scale);
    bool getSize (std::uint32_t* width, std::uint32_t* height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t* hints) const;
    bool adjustSize (std::uint32_t* width, std::uint32_t* height) const;
    bool setSize (std::uint32_t width, std::uint32_t height);
    bool setParent (const clap_window_t* window);
    bool setTransient (const clap_window_t* window);
    void suggestTitle (const char* title);
    bool show();
    bool hide();

    // The editor's constrainer applied to a size in the editor's own
    // (unscaled) pixels; the size itself when it cannot be resized.
    static juce::Point<float> constrainEditorSize (juce::AudioProcessorEditor& editor, juce::Point<float> wanted);

    // Small integers w:h for a width / height ratio (700 : 540 -> 35 : 27).
    static void aspectAsIntegers (double ratio, std::uint32_t& width, std::uint32_t& height);

private:
    class Content;

    double physicalScale() const;
    void applyTransientParent();
    bool hostAcceptsSize (int logicalWidth, int logicalHeight);
    void floatingWindowClosed();

    const clap_host_t* const host;
    const clap_host_gui_t* const hostGui;
    const bool floating;
    std::unique_ptr<Content> content;
    double editorScale = 1.0; // the host's scale over the desktop's
    unsigned long transientParent = 0;
    juce::String title;
};
} // namespace subkarn::clap
