/*
 * Tests what the processor does around preparation, processing and the host's questions about it.
 * The first prepareToPlay keeps values that came from a restored state but returns values a host
 * set before any state to their defaults, and later preparations, at the same rate or a new one,
 * keep every value. Listeners hear only the values a preparation really changes. The circuit name
 * follows processBlock, buses must be matching mono or stereo pairs, and the news feed finishes by
 * itself when no server is set.
 */
#include "tests/processor/TestProcessor.h"

#include <gtest/gtest.h>

#include <vector>

using subkarn::test::makeProcessor;

namespace
{
// The document carries only Mix, and a restore returns every missing attribute to its default, so
// every other value ends up at its default.
void restoreMix (SubkarnAudioProcessor& p, const char* mix)
{
    subkarn::test::restoreHostState (p, juce::String ("<Subkarn_Preset Mix=\"") + mix + "\"/>");
}
} // namespace

// The two instances differ only in how Mix got to 0.3: through a restored state, which the first
// preparation keeps, or by a bare setValue, which it resets.
TEST (ProcessorLifecycle, FirstPreparationKeepsARestoredStateButResetsStrayValues)
{
    auto restored = makeProcessor();
    restoreMix (*restored, "0.3");
    restored->prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (restored->mixParameter->getValue(), 0.3f);

    auto stray = makeProcessor();
    stray->mixParameter->setValue (0.3f); // host set it before any state
    stray->prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (stray->mixParameter->getValue(), 1.0f);
}

TEST (ProcessorLifecycle, RateChangeKeepsEveryValue)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);
    // The circuit gets 0.125, circuit 3, which lies inside the capped range 0 to 6/24 = 0.25. Each
    // other index gets 0.3 + 0.05 * i, so every value differs from its default.
    for (int i = 0; i < subkarn::numParameters; ++i)
        p->parameter (i).setValue (i == 9 ? 0.125f : 0.3f + 0.05f * static_cast<float> (i));

    std::array<float, 10> before {};
    for (int i = 0; i < 10; ++i)
        before[static_cast<size_t> (i)] = p->parameter (i).getValue();

    // A repeated preparation at the same rate and then one at a new rate and block size must both
    // leave every stored value as it was.
    p->prepareToPlay (44100.0, 256);
    p->prepareToPlay (48000.0, 1024);
    EXPECT_EQ (p->hostSampleRate, 48000.0);
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (p->parameter (i).getValue(), before[static_cast<size_t> (i)]) << i;
}

// A preparation tells listeners only of values it changes: a format wrapper
// passes what it hears to the host later, after a state the host restores in
// between, and an "unchanged" report would then undo that state.
TEST (ProcessorLifecycle, PreparationTellsListenersOnlyOfValuesItChanges)
{
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> heard;
        void parameterValueChanged (int, float value) override { heard.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
    };

    Counter untouched;
    auto p = makeProcessor();
    p->dryParameter->addListener (&untouched);
    p->prepareToPlay (44100.0, 256); // first, at the defaults already
    p->prepareToPlay (44100.0, 256); // same rate: nothing
    p->prepareToPlay (96000.0, 256); // new rate: every value kept
    p->dryParameter->removeListener (&untouched);
    EXPECT_TRUE (untouched.heard.empty());
    EXPECT_FLOAT_EQ (p->dryParameter->getValue(), 0.5f);

    Counter stray;
    auto q = makeProcessor();
    q->dryParameter->addListener (&stray);
    q->dryParameter->setValue (0.2f); // set before any state: reset and told
    q->prepareToPlay (44100.0, 256);
    q->dryParameter->removeListener (&stray);
    // The stray value of 0.2 is reset, and the listener hears exactly one report, the default 0.5.
    EXPECT_EQ (stray.heard, std::vector<float> { 0.5f });
}

// The editor shows the circuit the audio thread applied last; the
// parameter's text names the circuit of the value asked about.
TEST (ProcessorLifecycle, CircuitNameFollowsTheAppliedCircuit)
{
    auto p = makeProcessor();
    EXPECT_STREQ (p->circuitName(), ""); // nothing applied yet
    p->prepareToPlay (48000.0, 64);
    EXPECT_STREQ (p->circuitName(), "Default");

    // 3/24 selects circuit 3, but the name changes only once processBlock applies it.
    p->circuitParameter->setValue (3.0f / 24.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    EXPECT_STREQ (p->circuitName(), "Env Synth");
    // processBlock raises this flag when it applies a new circuit.
    EXPECT_TRUE (p->circuitChanged.load());
    // getText names the circuit of the value passed in, not the one the audio thread applied.
    EXPECT_EQ (p->circuitParameter->getText (0.0f, 64), "Default");
    EXPECT_EQ (p->circuitParameter->getText (0.25f, 64), "Poly");
}

TEST (ProcessorLifecycle, AcceptsExactlyMonoAndStereoPairs)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    auto p = makeProcessor();
    for (const auto& c : cases)
    {
        // Each layout has exactly one input bus and one output bus. Only the matching mono and
        // stereo pairs pass.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorLifecycle, BypassedPassesTheInputUnchanged)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 32);
    juce::AudioBuffer<float> buffer (2, 32);
    // Each channel gets its own ramp (i - c), so exact equality would also catch swapped or mixed
    // channels.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            buffer.setSample (c, i, 0.01f * static_cast<float> (i - c));
    juce::AudioBuffer<float> copy (buffer);
    juce::MidiBuffer midi;
    p->processBlockBypassed (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ (buffer.getSample (c, i), copy.getSample (c, i));
}

TEST (ProcessorLifecycle, ReportsItsFixedCapabilities)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Subkarn");
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getLatencySamples(), 0);
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    // An index past the single program still gives an empty name.
    EXPECT_EQ (p->getProgramName (3), "");
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p->hasEditor());
}

TEST (ProcessorLifecycle, NewsFeedStartsWithTheInstanceAndNeedsNoServer)
{
    auto p = makeProcessor();
    EXPECT_TRUE (p->newsfeed.active);
    // The cache file is in the folder given by the settings path.
    EXPECT_EQ (p->newsfeed.cacheFile, p->settings->settingsPath + "newsfeed.xml");

    // No server configured: the feed is over at once, with no items.
    for (int i = 0; i < 30 && ! p->newsfeed.newsReady; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // The loop pumps the message loop up to 30 times for 100 ms, at most about 3 s, until the feed
    // reports it is ready.
    EXPECT_TRUE (p->newsfeed.newsReady);
    EXPECT_TRUE (p->newsfeed.items.isEmpty());
}
