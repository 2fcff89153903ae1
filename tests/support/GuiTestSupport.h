#pragma once

#include "lookandfeel/Palette.h"
#include "processor/SubkarnAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

namespace subkarn::test
{
// The whole run of a GUI test program, its main(): one JUCE initialiser that
// makes this thread the message thread (as the host's main thread is inside
// a host); settings, presets and the home folder in a scratch folder of the
// run's own, never the real ones; with `withSharedProcessor`, the processor
// behind processor() for the whole run.
int runGuiTests (int argc, char** argv, const char* scratchName, bool withSharedProcessor);

// The processor whose parameters the controls under test are bound to.
SubkarnAudioProcessor& processor();

// Runs JUCE's message loop, as the host would between events.
void pump (int milliseconds);
// Runs the loop until `condition` holds or `timeoutMs` has passed.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 4000);

// Colours of the editor's theme.
inline const juce::Colour& themeText = quorvia::palette::text;
inline const juce::Colour& themeShade = quorvia::palette::shade;

// A strip whose frame i is filled with red = i, so a rendered pixel tells
// which frame was drawn.
juce::Image numberedStrip (int frameCount, int frameWidth, int frameHeight);
int frameShownAt (const juce::Image& snapshot, juce::Point<int> position);

// A top-level window on the test display holding the controls under test,
// on the theme's dark background, and focused like a plug-in window the
// user has clicked into.
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (int width = 900, int height = 640);
    ~TestWindow() override;
    void paint (juce::Graphics&) override;
};

// The user's hand on the real pointer and keyboard (through the X server).
// Every action waits until JUCE has seen it. Keys and buttons still held
// when the hand goes are released, so one failing test cannot leave a
// modifier down for the next.
class Hand
{
public:
    Hand();
    ~Hand();

    // False when there is no display to act on.
    bool ready() const noexcept { return connected; }

    void moveTo (juce::Component& c, juce::Point<int> local);
    void moveToCentre (juce::Component& c);
    // Parks the pointer in a corner of the screen that no test window covers.
    void moveAway();
    void press (int button = 1);
    void release (int button = 1);
    void click (int button = 1);
    void doubleClick (int button = 1);
    // Moves the pointer by `delta` in a few steps with the current buttons held.
    void moveBy (juce::Point<int> delta, int steps = 4);
    void wheel (int notches);
    void holdKey (const char* keysym);
    void releaseKey (const char* keysym);
    void tap (const char* keysym);
    void type (const juce::String& text);

    // Holds a key for the life of the guard.
    struct HeldKey
    {
        HeldKey (Hand& h, const char* keysym) : hand (h), key (keysym) { hand.holdKey (key); }
        ~HeldKey() { hand.releaseKey (key); }
        Hand& hand;
        const char* key;
    };

private:
    void settle();
    // Waits until a new press cannot pair with the last click into a
    // double-click, unless that is what is wanted.
    void leaveClickPause();

    bool connected = false;
    juce::Point<int> position;
    std::vector<int> heldButtons;
    juce::uint32 lastReleaseMs = 0;
    std::vector<std::string> heldKeys;
};
} // namespace subkarn::test

#define SUBKARN_NEEDS_HAND(hand) \
    if (! (hand).ready())        \
    GTEST_SKIP() << "no X display with the test extension"
