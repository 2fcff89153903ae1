#include "shell/PluginGui.h"

#include "shell/X11Window.h"

#include <cmath>
#include <cstring>

namespace subkarn::clap
{
//==============================================================================
// Holds the editor; its size is the editor's size after the editor's own
// scale transform. A resize that starts inside the editor (its corner, a
// size menu) is offered to the host first and undone when refused.
class PluginGui::Content final : public juce::Component
{
public:
    Content (PluginGui& ownerIn, juce::AudioProcessor& processor) : owner (ownerIn)
    {
        setOpaque (true);
        editor.reset (processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        resizeToEditor();
    }

    ~Content() override
    {
        if (editor == nullptr)
            return;
        juce::PopupMenu::dismissAllActiveMenus();
        editor->processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    juce::Rectangle<int> editorArea() const
    {
        return editor != nullptr ? getLocalArea (editor.get(), editor->getLocalBounds()) : juce::Rectangle<int>();
    }

    // After the editor's scale changed: follow it without asking anyone.
    void resizeToEditor()
    {
        const juce::ScopedValueSetter<bool> guard (followingEditor, true);
        setSize (editorArea().getWidth(), editorArea().getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void resized() override
    {
        if (editor == nullptr || followingEditor)
            return;
        // The host (or a window manager) sized us: the editor follows.
        const juce::ScopedValueSetter<bool> guard (sizingEditor, true);
        editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withPosition (0, 0));
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != editor.get() || sizingEditor || followingEditor)
            return;

        const auto wanted = editorArea();
        if (wanted.getWidth() == getWidth() && wanted.getHeight() == getHeight())
            return;

        if (owner.hostAcceptsSize (wanted.getWidth(), wanted.getHeight()))
        {
            resizeToEditor();
            return;
        }

        // Refused: back to the size the host's window has.
        const juce::ScopedValueSetter<bool> guard (sizingEditor, true);
        editor->setBounds (editor->getLocalArea (this, getLocalBounds()).withPosition (0, 0));
    }

    void userTriedToCloseWindow() override { owner.floatingWindowClosed(); }

private:
    PluginGui& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool sizingEditor = false;
    bool followingEditor = false;
};

//==============================================================================
PluginGui::PluginGui (const clap_host_t* hostIn, const clap_host_gui_t* hostGuiIn, juce::AudioProcessor& processor,
                      bool isFloating)
    : host (hostIn), hostGui (hostGuiIn), floating (isFloating)
{
    content = std::make_unique<Content> (*this, processor);
    title = processor.getName();
    content->setName (title);
}

PluginGui::~PluginGui()
{
    if (content != nullptr)
    {
        content->setVisible (false);
        if (content->isOnDesktop())
            content->removeFromDesktop();
    }
    content.reset();
}

bool PluginGui::valid() const noexcept
{
    return content != nullptr && content->getEditor() != nullptr;
}

double PluginGui::physicalScale() const
{
    // JUCE scales every window by the display's scale (Xft.dpi and the
    // like); that is the part of the size the editor does not know about.
    if (auto* peer = content->getPeer())
        return peer->getPlatformScaleFactor();
    auto& desktop = juce::Desktop::getInstance();
    if (auto* display = desktop.getDisplays().getPrimaryDisplay())
        return display->scale / static_cast<double> (desktop.getGlobalScaleFactor());
    return 1.0;
}

bool PluginGui::hostAcceptsSize (int logicalWidth, int logicalHeight)
{
    // A floating window is ours to size; an embedded one lives in the
    // host's window, so the host decides.
    if (floating || ! content->isOnDesktop() || hostGui == nullptr)
        return true;
    const auto scale = physicalScale();
    return hostGui->request_resize (host,
                                    static_cast<std::uint32_t> (std::lround (logicalWidth * scale)),
                                    static_cast<std::uint32_t> (std::lround (logicalHeight * scale)));
}

void PluginGui::floatingWindowClosed()
{
    content->setVisible (false);
    if (hostGui != nullptr)
        hostGui->closed (host, false); // hidden, not destroyed: the host may show it again
}

bool PluginGui::setScale (double scale)
{
    if (! std::isfinite (scale) || scale <= 0.0)
        return false;

    const auto os = physicalScale();
    // X11 hosts that pass 1 usually mean "no idea"; then the desktop's own
    // scale, which JUCE already applies, stays in charge.
    if (std::abs (scale - 1.0) < 1.0e-6 && std::abs (os - 1.0) > 1.0e-6)
        return false;

    auto* editor = content->getEditor();
    if (editor == nullptr)
        return false;
    editorScale = scale / os;
    editor->setScaleFactor (static_cast<float> (editorScale));
    content->resizeToEditor();
    if (content->isOnDesktop() && ! floating && hostGui != nullptr)
    {
        std::uint32_t w = 0, h = 0;
        getSize (&w, &h);
        hostGui->request_resize (host, w, h);
    }
    return true;
}

bool PluginGui::getSize (std::uint32_t* width, std::uint32_t* height) const
{
    if (width == nullptr || height == nullptr || ! valid())
        return false;
    const auto scale = physicalScale();
    *width = static_cast<std::uint32_t> (std::lround (content->getWidth() * scale));
    *height = static_cast<std::uint32_t> (std::lround (content->getHeight() * scale));
    return true;
}

bool PluginGui::canResize() const
{
    return valid() && content->getEditor()->isResizable();
}

bool PluginGui::getResizeHints (clap_gui_resize_hints_t* hints) const
{
    if (hints == nullptr || ! valid())
        return false;
    const bool resizable = canResize();
    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = false;
    hints->aspect_ratio_width = 0;
    hints->aspect_ratio_height = 0;
    if (auto* constrainer = content->getEditor()->getConstrainer(); resizable && constrainer != nullptr)
    {
        if (const auto ratio = constrainer->getFixedAspectRatio(); ratio > 0.0)
        {
            hints->preserve_aspect_ratio = true;
            aspectAsIntegers (ratio, hints->aspect_ratio_width, hints->aspect_ratio_height);
        }
    }
    return true;
}

juce::Point<float> PluginGui::constrainEditorSize (juce::AudioProcessorEditor& editor, juce::Point<float> wanted)
{
    auto* constrainer = editor.getConstrainer();
    if (! editor.isResizable() || constrainer == nullptr)
        return { static_cast<float> (editor.getWidth()), static_cast<float> (editor.getHeight()) };

    const auto minW = static_cast<float> (constrainer->getMinimumWidth());
    const auto maxW = static_cast<float> (constrainer->getMaximumWidth());
    const auto minH = static_cast<float> (constrainer->getMinimumHeight());
    const auto maxH = static_cast<float> (constrainer->getMaximumHeight());
    auto width = juce::jlimit (minW, maxW, wanted.x);
    auto height = juce::jlimit (minH, maxH, wanted.y);

    if (const auto aspect = static_cast<float> (constrainer->getFixedAspectRatio()); aspect > 0.0f)
    {
        // Shrink the side that is too long for the ratio, so the result
        // fits inside what was asked for whenever the limits allow it.
        if (width / height > aspect)
        {
            width = height * aspect;
            if (width > maxW || width < minW)
            {
                width = juce::jlimit (minW, maxW, width);
                height = width / aspect;
            }
        }
        else
        {
            height = width / aspect;
            if (height > maxH || height < minH)
            {
                height = juce::jlimit (minH, maxH, height);
                width = height * aspect;
            }
        }
    }
    return { width, height };
}

void PluginGui::aspectAsIntegers (double ratio, std::uint32_t& width, std::uint32_t& height)
{
    // Continued fraction, stopped once it is exact to float precision.
    std::uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = ratio;
    for (int i = 0; i < 16; ++i)
    {
        const auto a = static_cast<std::uint64_t> (std::floor (x));
        const auto p2 = a * p1 + p0, q2 = a * q1 + q0;
        if (p2 > 100000 || q2 > 100000)
            break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        if (std::abs (static_cast<double> (p1) / static_cast<double> (q1) - ratio) < 1.0e-6 * ratio)
            break;
        const auto frac = x - static_cast<double> (a);
        if (frac < 1.0e-12)
            break;
        x = 1.0 / frac;
    }
    width = static_cast<std::uint32_t> (p1);
    height = static_cast<std::uint32_t> (juce::jmax<std::uint64_t> (q1, 1));
}

bool PluginGui::adjustSize (std::uint32_t* width, std::uint32_t* height) const
{
    if (width == nullptr || height == nullptr || ! canResize())
        return false;

    // Host pixels -> the editor's own pixels -> constrained -> host pixels.
    auto* editor = content->getEditor();
    const auto scale = physicalScale() * editorScale;
    const juce::Point<float> wanted (static_cast<float> (*width / scale), static_cast<float> (*height / scale));
    const auto done = constrainEditorSize (*editor, wanted);
    // Rounded down (a hair of float error aside), so the size fits inside
    // what was asked for and the smallest size is the editor's minimum.
    const auto fit = [] (double v) { return static_cast<std::uint32_t> (std::floor (v + 1.0e-3)); };
    *width = fit (static_cast<double> (done.x) * scale);
    *height = fit (static_cast<double> (done.y) * scale);
    return true;
}

bool PluginGui::setSize (std::uint32_t width, std::uint32_t height)
{
    if (! canResize() || width == 0 || height == 0)
        return false;

    // Hosts are meant to ask adjust_size first; constrain anyway, so the
    // editor never leaves its limits or its proportions.
    auto w = width, h = height;
    adjustSize (&w, &h);
    const auto scale = physicalScale();
    content->setSize (static_cast<int> (std::lround (w / scale)), static_cast<int> (std::lround (h / scale)));
    return true;
}

bool PluginGui::setParent (const clap_window_t* window)
{
    if (floating || window == nullptr || window->api == nullptr || std::strcmp (window->api, CLAP_WINDOW_API_X11) != 0
        || window->x11 == 0 || ! valid())
        return false;

    if (content->isOnDesktop())
        content->removeFromDesktop();
    content->addToDesktop (0, reinterpret_cast<void*> (static_cast<juce::pointer_sized_uint> (window->x11)));
    return content->isOnDesktop();
}

bool PluginGui::setTransient (const clap_window_t* window)
{
    if (! floating || window == nullptr || window->api == nullptr || std::strcmp (window->api, CLAP_WINDOW_API_X11) != 0)
        return false;
    transientParent = window->x11;
    applyTransientParent();
    return true;
}

void PluginGui::applyTransientParent()
{
    if (transientParent != 0)
        if (auto* peer = content->getPeer())
            setTransientFor (*peer, transientParent);
}

void PluginGui::suggestTitle (const char* newTitle)
{
    if (! floating || newTitle == nullptr)
        return;
    title = juce::String::fromUTF8 (newTitle);
    content->setName (title);
    if (auto* peer = content->getPeer())
        peer->setTitle (title);
}

bool PluginGui::show()
{
    if (! valid())
        return false;

    if (floating && ! content->isOnDesktop())
    {
        content->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                               | juce::ComponentPeer::windowHasMinimiseButton
                               | juce::ComponentPeer::windowAppearsOnTaskbar);
        if (auto* peer = content->getPeer())
            peer->setTitle (title);
        applyTransientParent();
    }
    else if (! floating && ! content->isOnDesktop())
    {
        return false; // nothing to show before set_parent
    }

    content->setVisible (true);
    if (floating)
        content->toFront (true);
    return true;
}

bool PluginGui::hide()
{
    if (! valid())
        return false;
    content->setVisible (false);
    return true;
}
} // namespace subkarn::clap
