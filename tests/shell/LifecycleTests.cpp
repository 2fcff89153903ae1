#include "tests/shell/ClapFixture.h"

#include <chrono>
#include <thread>

using namespace subkarn;
using subkarn::test::ClapTest;

TEST_F (ClapTest, ManyInstancesCoexistAndCyclesLeaveNothingBehind)
{
    host::Host h;
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        std::vector<std::unique_ptr<host::Instance>> instances;
        for (int i = 0; i < 3; ++i)
        {
            instances.push_back (create (h));
            ASSERT_TRUE (instances.back()->activate (cycle % 2 == 0 ? 44100.0 : 48000.0, 16, 128));
            auto io = test::sine (2, 128, 110.0, 48000.0);
            ASSERT_EQ (instances.back()->process (io, 0, 128), CLAP_PROCESS_CONTINUE);
            h.runMainLoopOnce (instances.back()->get());
        }
    }
    // Every instance gave back its timer and descriptors.
    EXPECT_TRUE (h.timers.empty());
    EXPECT_TRUE (h.fds.empty());
}

TEST_F (ClapTest, ActivationIsNotNestedOrDoubled)
{
    host::Host h;
    auto instance = create (h);
    const auto* plugin = instance->get();
    ASSERT_TRUE (instance->activate (48000.0, 1, 256));
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 256));
    instance->deactivate();
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 256));
    EXPECT_TRUE (instance->activate (96000.0, 1, 256));
}

TEST_F (ClapTest, MessageLoopIsDrivenThroughTheHost)
{
    {
        host::Host h;
        auto instance = create (h);
        // Nothing registered while init ran; a main-thread callback was
        // asked for instead, and the first one registers.
        EXPECT_TRUE (h.timers.empty());
        EXPECT_TRUE (h.fds.empty());
        EXPECT_EQ (h.callbackRequests, 1);
        h.runMainLoopOnce (instance->get());
        ASSERT_EQ (h.timers.size(), 1u);
        EXPECT_LE (h.timers[0].periodMs, 50u);
        EXPECT_FALSE (h.fds.empty()); // JUCE's own descriptors
        h.runMainLoopOnce (instance->get());
        EXPECT_EQ (h.timers.size(), 1u);
    }

    // A host with neither timers nor descriptors is asked for main-thread
    // callbacks instead.
    host::HostOptions bare;
    bare.timerSupport = bare.posixFdSupport = false;
    host::Host h (bare);
    auto instance = create (h);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_GT (h.callbackRequests, 0);
    h.runMainLoopOnce (instance->get());
}

TEST_F (ClapTest, HostThatNeverCallsBackIsAttachedAtActivation)
{
    // Like a host whose request_callback does nothing: activation is the
    // first main-thread call, and it registers.
    host::Host h;
    auto instance = create (h);
    EXPECT_TRUE (h.timers.empty());
    ASSERT_TRUE (instance->activate (48000.0, 1, 256));
    EXPECT_EQ (h.timers.size(), 1u);
    EXPECT_FALSE (h.fds.empty());
    instance->deactivate();
    ASSERT_TRUE (instance->activate (44100.0, 1, 256));
    EXPECT_EQ (h.timers.size(), 1u);
}

TEST_F (ClapTest, DestroyRightAfterInitLeavesNothingRegistered)
{
    host::Host h;
    for (int i = 0; i < 5; ++i)
        create (h).reset();
    EXPECT_TRUE (h.timers.empty());
    EXPECT_TRUE (h.fds.empty());

    // Once registered, destroy gives back exactly what was registered (the
    // host's unregister calls would report anything else).
    auto instance = create (h);
    h.runMainLoopOnce (instance->get());
    ASSERT_FALSE (h.timers.empty());
    instance.reset();
    EXPECT_TRUE (h.timers.empty());
    EXPECT_TRUE (h.fds.empty());
}
