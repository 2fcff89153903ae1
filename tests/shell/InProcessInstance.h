#pragma once

// A CLAP instance around a processor built in this process, handed to our
// host as a host gets one from the factory, so that tests can do what the
// editor does to the processor and see what the host hears of it.

#include "processor/SubkarnAudioProcessor.h"
#include "shell/ClapJuceWrapper.h"
#include "tools/clap-host/ClapHost.h"

#include <memory>

namespace subkarn::test
{
// The instance, initialised and past its first main-loop turn; `processor`
// points at the processor inside it.
inline std::unique_ptr<host::Instance> createInProcessInstance (host::Host& h, SubkarnAudioProcessor*& processor)
{
    // JUCE first: the processor starts timers and threads.
    auto juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    auto owned = std::make_unique<SubkarnAudioProcessor>();
    processor = owned.get();
    auto* wrapper = new clap::ClapJuceWrapper (h.clapHost(), std::move (juceInit), std::move (owned));
    auto instance = std::make_unique<host::Instance> (h, wrapper->clapPlugin());
    if (instance->valid())
        h.runMainLoopOnce (instance->get());
    return instance;
}
} // namespace subkarn::test
