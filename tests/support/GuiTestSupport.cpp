/*
 * Runs the GUI test programs and acts as the user's hand in them. runGuiTests sets JUCE up, moves
 * the data and home folders into a scratch folder and, when asked, owns the processor that
 * processor() hands out. pump and waitUntil drive JUCE's message loop, and TestWindow and Hand use
 * them to wait until JUCE has seen a window or an input. Hand sends each action through xinput and
 * records held keys and buttons so its destructor can let them go. It also keeps the time of the
 * last release so that a new press does not turn into an unwanted double-click.
 */
#include "tests/support/GuiTestSupport.h"

#include "editor/WindowManagerAtoms.h"
#include "tests/support/XInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace subkarn::test
{
namespace
{
std::unique_ptr<SubkarnAudioProcessor> sharedProcessor;
}

// Valid only while a run started with withSharedProcessor is active; outside it the pointer is
// empty.
SubkarnAudioProcessor& processor()
{
    return *sharedProcessor;
}

int runGuiTests (int argc, char** argv, const char* scratchName, bool withSharedProcessor)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // These programs open windows of their own (test windows, menus, the
    // settings window alone) before or without any editor, so they need the
    // atoms the editor's creation would otherwise make.
    subkarn::createWindowManagerAtoms();

    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile (scratchName, {});
    scratch.createDirectory();
    // The last argument 1 overwrites any value already set, so nothing in the run writes to the
    // user's real data folder.
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    // The folder choosers start in the home folder.
    setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    if (withSharedProcessor)
        sharedProcessor = std::make_unique<SubkarnAudioProcessor>();
    const auto result = RUN_ALL_TESTS();
    // The processor is destroyed here, before the JUCE initialiser at the top of the function goes
    // out of scope.
    sharedProcessor.reset();
    scratch.deleteRecursively();
    return result;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline is counted on JUCE's millisecond counter. With the default 4000 ms and 10 ms
    // pumps, that is about 400 checks.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        // The condition is checked once more after the deadline, so a result that arrived during
        // the last pump still counts.
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        pump (10);
    }
    return true;
}

juce::Image numberedStrip (int frameCount, int frameWidth, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frameCount, true);
    juce::Graphics g (strip);
    for (int i = 0; i < frameCount; ++i)
    {
        // Red is i taken as 8 bits, so frame numbers stay distinct only for up to 256 frames.
        g.setColour (juce::Colour (static_cast<juce::uint8> (i), 0x40, 0xc0));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }
    return strip;
}

int frameShownAt (const juce::Image& snapshot, juce::Point<int> p)
{
    return snapshot.getPixelAt (p.x, p.y).getRed();
}

//==============================================================================
TestWindow::TestWindow (int width, int height)
{
    setOpaque (true);
    setBounds (40, 40, width, height);
    addToDesktop (0);
    setVisible (true);
    toFront (true);
    // Waits up to 2 s for a native peer and ignores a timeout; the extra pump then delivers the
    // first paint and focus events.
    waitUntil ([this] { return isShowing() && getPeer() != nullptr; }, 2000);
    pump (50);
}

TestWindow::~TestWindow()
{
    removeFromDesktop();
}

void TestWindow::paint (juce::Graphics& g)
{
    g.fillAll (themeShade);
}

//==============================================================================
Hand::Hand() : connected (xinput::connect())
{
    if (connected)
        moveAway();
}

Hand::~Hand()
{
    if (! connected)
        return;

    // Releases everything still held so that a failing test cannot leave a key or button down for
    // the next one.
    for (const auto& key : heldKeys)
        xinput::key (key.c_str(), false);
    for (auto b : heldButtons)
        xinput::button (b, false);
    moveAway();
}

void Hand::settle()
{
    // The server has queued JUCE's events once the sync returns; a short
    // run of the loop delivers them.
    xinput::sync();
    pump (40);
}

void Hand::moveTo (juce::Component& c, juce::Point<int> local)
{
    position = c.localPointToGlobal (local);
    xinput::moveTo (position.x, position.y);
    settle();
}

void Hand::moveToCentre (juce::Component& c)
{
    moveTo (c, c.getLocalBounds().getCentre());
}

void Hand::moveAway()
{
    position = { 1900, 1180 };
    xinput::moveTo (position.x, position.y);
    settle();
}

void Hand::leaveClickPause()
{
    // For example, with a 400 ms double-click timeout the next press waits until 500 ms after the
    // last release.
    const auto pairsUntil = lastReleaseMs + static_cast<juce::uint32> (juce::MouseEvent::getDoubleClickTimeout() + 100);
    while (juce::Time::getMillisecondCounter() < pairsUntil)
        pump (20);
}

void Hand::press (int button)
{
    leaveClickPause();
    xinput::button (button, true);
    heldButtons.push_back (button);
    settle();
}

void Hand::release (int button)
{
    xinput::button (button, false);
    // Erase-remove drops every recorded copy of this button.
    heldButtons.erase (std::remove (heldButtons.begin(), heldButtons.end(), button), heldButtons.end());
    lastReleaseMs = juce::Time::getMillisecondCounter();
    settle();
}

void Hand::click (int button)
{
    press (button);
    release (button);
}

void Hand::doubleClick (int button)
{
    leaveClickPause();
    // Both clicks go out before JUCE looks, well inside its double-click time.
    for (int i = 0; i < 2; ++i)
    {
        // No settle between the clicks, so both presses reach the server before JUCE handles
        // either.
        xinput::button (button, true);
        xinput::button (button, false);
    }
    lastReleaseMs = juce::Time::getMillisecondCounter();
    settle();
}

void Hand::moveBy (juce::Point<int> delta, int steps)
{
    const auto start = position;
    for (int i = 1; i <= steps; ++i)
    {
        // The steps are linear: a delta of (40, 0) in 4 steps moves the pointer by 10, 20, 30 and
        // 40 pixels from the start.
        position = start + delta * i / steps;
        xinput::moveTo (position.x, position.y);
        settle();
    }
}

void Hand::wheel (int notches)
{
    // Positive notches use button 4 and negative ones button 5; zero sends nothing.
    const auto button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        xinput::button (button, true);
        xinput::button (button, false);
        settle();
    }
}

void Hand::holdKey (const char* keysym)
{
    xinput::key (keysym, true);
    heldKeys.push_back (keysym);
    settle();
}

void Hand::releaseKey (const char* keysym)
{
    xinput::key (keysym, false);
    heldKeys.erase (std::remove (heldKeys.begin(), heldKeys.end(), std::string (keysym)), heldKeys.end());
    settle();
}

void Hand::tap (const char* keysym)
{
    xinput::key (keysym, true);
    xinput::key (keysym, false);
    settle();
}

void Hand::type (const juce::String& text)
{
    for (auto c : text)
    {
        // Each character is sent as a one-character keysym name. '.', ' ' and '-' are mapped to
        // their X names instead, and there is only one settle after the whole text.
        const char name[2] = { static_cast<char> (c), 0 };
        const char* keysym = c == '.' ? "period" : c == ' ' ? "space"
                                               : c == '-'   ? "minus"
                                                            : name;
        xinput::key (keysym, true);
        xinput::key (keysym, false);
    }
    settle();
}
} // namespace subkarn::test
