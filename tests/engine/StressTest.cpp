// One thread plays the host's audio thread and processes blocks without
// pause; this thread plays the host's main thread and automates every
// parameter, toggles HQ and the circuit, and saves and restores the state;
// the pitch tracker runs on its own thread throughout. Meant to be run under
// the thread sanitizer (tests/engine/run-tsan.sh) as well as plainly.
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace subkarn::enginetest;

namespace
{
struct AudioThread
{
    SubkarnAudioProcessor& p;
    int blockSize;
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long> nonFinite { 0 };
    std::thread thread;

    AudioThread (SubkarnAudioProcessor& processor, int size) : p (processor), blockSize (size)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { finish(); }

    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), blockSize);
        juce::MidiBuffer midi;
        juce::Random noise (7);
        long position = 0;
        while (! stop.load())
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const double t = static_cast<double> (position + i) / 48000.0;
                    const double f = 55.0 + 40.0 * std::sin (0.5 * t); // a slow glide
                    buffer.setSample (c, i, static_cast<float> (0.5 * std::sin (2.0 * pi * f * t)) + 0.01f * (noise.nextFloat() - 0.5f));
                }
            p.processBlock (buffer, midi);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        nonFinite.fetch_add (1);
            position += blockSize;
            blocks.fetch_add (1);
        }
    }
};
} // namespace

TEST (EngineStress, ProcessingWhileTheMainThreadAutomatesSavesAndRestores)
{
    for (const bool stereo : { true, false })
    {
        // Stereo renders offline (the audio thread analyses the pitch
        // itself), mono live (the tracker thread does).
        SCOPED_TRACE (stereo ? "stereo, offline" : "mono, live");
        auto p = makeProcessor ({ 48000.0, 128, stereo, false, 0 });
        p->setNonRealtime (stereo);

        juce::MemoryBlock saved;
        p->getStateInformation (saved);

        juce::Random random (42);
        {
            AudioThread audio (*p, 128);
            const auto until = juce::Time::getMillisecondCounter() + 2500;
            int step = 0;
            while (juce::Time::getMillisecondCounter() < until)
            {
                ++step;
                for (int index = 0; index < subkarn::numParameters; ++index)
                    if (index != subkarn::hqIndex && index != subkarn::circuitTypeIndex)
                        p->parameter (index).setValueNotifyingHost (random.nextFloat());

                if (step % 5 == 0)
                    setParameter (*p, subkarn::hqIndex, random.nextBool() ? 1.0f : 0.0f);
                if (step % 3 == 0)
                    setReal (*p, subkarn::circuitTypeIndex, static_cast<float> (random.nextInt (subkarn::numCircuits)));
                if (step % 11 == 0)
                    p->getStateInformation (saved);
                if (step % 17 == 0)
                    p->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
                if (step % 13 == 0)
                {
                    // What the editor polls.
                    juce::ignoreUnused (p->circuitName(), p->circuitChanged.exchange (false));
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }

            audio.finish();
            EXPECT_GT (audio.blocks.load(), 100);
            EXPECT_EQ (audio.nonFinite.load(), 0);
        }

        EXPECT_GT (p->tracker.analysisCount.load(), 0);
        EXPECT_TRUE (p->tracker.isThreadRunning());
    }
}

// The tracker's ring under pressure: a producer far faster than real time,
// set-ups (ring resets) in between, and reads of the result.
TEST (EngineStress, TrackerRingWithResetsAndReads)
{
    quorvia::QV_ThreadedYin tracker;
    tracker.setup (48000.0);
    std::vector<float> block (256);
    long position = 0;
    long accepted = 0, dropped = 0;
    float pitch = 0.0f;
    for (int b = 0; b < 20000; ++b)
    {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<float> (0.5 * std::sin (2.0 * pi * 110.0 * static_cast<double> (position++) / 48000.0));
        if (tracker.pushHostBlock (block.data(), 256))
            ++accepted;
        else
            ++dropped;
        if (b % 500 == 499)
            tracker.setup (48000.0);
        if (tracker.takeNewResult (pitch))
        {
            EXPECT_TRUE (pitch == -1.0f || (pitch > 20.0f && pitch < 11100.0f));
        }
    }
    EXPECT_GT (accepted, 0);
    EXPECT_GT (tracker.analysisCount.load(), 0);
}
