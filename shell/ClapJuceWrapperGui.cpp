// The clap.gui extension: the processor's editor embedded into the host's
// X11 window, or floating for hosts that ask for that.

#include "shell/ClapJuceWrapper.h"
#include "shell/Guarded.h"

#include <cstring>

namespace subkarn::clap
{
namespace
{
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

bool ClapJuceWrapper::isSupportedGuiApi (const char* api, bool floating) noexcept
{
    // A floating window may come without an api name.
    if (api == nullptr || api[0] == 0)
        return floating;
    return std::strcmp (api, CLAP_WINDOW_API_X11) == 0;
}

bool ClapJuceWrapper::createGui (const char* api, bool floating) noexcept
{
    if (! onMessageThread() || gui != nullptr || ! processor->hasEditor() || ! isSupportedGuiApi (api, floating))
        return false;

    // The editor's timers and repaints need the message loop from now on,
    // also when the host opens it before ever activating us.
    attachMessagePump();

    return guarded (false, [&] {
        auto created = std::make_unique<PluginGui> (host, hostGui, *processor, floating);
        if (! created->valid())
            return false;
        gui = std::move (created);
        return true;
    });
}

void ClapJuceWrapper::destroyGui() noexcept
{
    if (onMessageThread())
        guardedVoid ([&] { gui.reset(); });
}

// Every call but create and destroy works on the open gui, on the main
// thread only; anything else is refused.
template <typename Result, typename Fn>
Result ClapJuceWrapper::withGui (const clap_plugin_t* p, Result fallback, Fn&& fn) noexcept
{
    return guarded (fallback, [&]() -> Result {
        auto& self = from (p);
        if (self.gui == nullptr || ! onMessageThread())
            return fallback;
        return fn (*self.gui);
    });
}

const clap_plugin_gui_t ClapJuceWrapper::guiExtension = {
    [] (const clap_plugin_t* p, const char* api, bool floating) {
        return guarded (false, [&] { return from (p).processor->hasEditor() && isSupportedGuiApi (api, floating); });
    },
    [] (const clap_plugin_t*, const char** api, bool* floating) {
        if (api == nullptr || floating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool floating) {
        return guarded (false, [&] { return from (p).createGui (api, floating); });
    },
    [] (const clap_plugin_t* p) { guardedVoid ([&] { from (p).destroyGui(); }); },
    [] (const clap_plugin_t* p, double scale) {
        return withGui (p, false, [&] (PluginGui& g) { return g.setScale (scale); });
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        return withGui (p, false, [&] (PluginGui& g) { return g.getSize (width, height); });
    },
    [] (const clap_plugin_t* p) { return withGui (p, false, [] (PluginGui& g) { return g.canResize(); }); },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) {
        return withGui (p, false, [&] (PluginGui& g) { return g.getResizeHints (hints); });
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        return withGui (p, false, [&] (PluginGui& g) { return g.adjustSize (width, height); });
    },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height) {
        return withGui (p, false, [&] (PluginGui& g) { return g.setSize (width, height); });
    },
    [] (const clap_plugin_t* p, const clap_window_t* window) {
        return withGui (p, false, [&] (PluginGui& g) { return g.setParent (window); });
    },
    [] (const clap_plugin_t* p, const clap_window_t* window) {
        return withGui (p, false, [&] (PluginGui& g) { return g.setTransient (window); });
    },
    [] (const clap_plugin_t* p, const char* title) {
        withGui (p, 0, [&] (PluginGui& g) {
            g.suggestTitle (title);
            return 0;
        });
    },
    [] (const clap_plugin_t* p) { return withGui (p, false, [] (PluginGui& g) { return g.show(); }); },
    [] (const clap_plugin_t* p) { return withGui (p, false, [] (PluginGui& g) { return g.hide(); }); },
};
} // namespace subkarn::clap
