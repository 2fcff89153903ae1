// The HQ mode's own 2x stage against JUCE's (dsp::Oversampling with the
// half-band polyphase IIR stage at maximum quality, as the processor builds
// it): the same samples bit for bit, up and down, stereo and mono, over
// blocks of every size and across a reset.
#include "engine/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST (HalfBandOversampler, GivesJucesOversamplerBitForBit)
{
    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels == 2 ? "stereo" : "mono");
        juce::dsp::Oversampling<float> juceStage (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        juceStage.initProcessing (512);
        HalfBandOversampler own;
        own.prepare (512);

        juce::Random random (7);
        long n = 0;
        int block = 0;
        for (const int size : { 1, 512, 3, 64, 255, 512, 17, 0, 100 })
        {
            if (++block == 6)
            {
                juceStage.reset();
                own.reset();
            }
            juce::AudioBuffer<float> a (numChannels, std::max (size, 1)), b (numChannels, std::max (size, 1));
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < size; ++i)
                {
                    // A loud tone with noise, and a quiet tail that the
                    // states' snap to zero gets to act on.
                    const double t = static_cast<double> (n + i);
                    const float loud = static_cast<float> (0.8 * std::sin (0.05 * t + c) + 0.2 * (random.nextDouble() - 0.5));
                    a.setSample (c, i, block == 7 ? loud * 1e-9f : loud);
                }
            b.makeCopyOf (a, true);

            juce::dsp::AudioBlock<float> juceBlock (a);
            juceBlock = juceBlock.getSubBlock (0, static_cast<size_t> (size));
            const auto juceUp = juceStage.processSamplesUp (juceBlock);
            float* channels[2] = { b.getWritePointer (0), numChannels > 1 ? b.getWritePointer (1) : nullptr };
            float* const* ownUp = own.processUp (channels, numChannels, size);
            for (int c = 0; c < numChannels; ++c)
                ASSERT_EQ (std::memcmp (juceUp.getChannelPointer (static_cast<size_t> (c)), ownUp[c],
                                        2 * static_cast<size_t> (size) * sizeof (float)),
                           0)
                    << "up, block of " << size;

            // Something between, as the voices would be, on both copies.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < 2 * size; ++i)
                {
                    juceUp.getChannelPointer (static_cast<size_t> (c))[i] *= 0.7f;
                    ownUp[c][i] *= 0.7f;
                }

            juceStage.processSamplesDown (juceBlock);
            own.processDown (channels, numChannels, size);
            for (int c = 0; c < numChannels; ++c)
                ASSERT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), static_cast<size_t> (size) * sizeof (float)), 0)
                    << "down, block of " << size;
            n += size;
        }
    }
}
