#pragma once

namespace juce
{
class ComponentPeer;
}

namespace subkarn::clap
{
// Marks a top-level window as transient for the host's window, so window
// managers keep it above that window.
void setTransientFor (juce::ComponentPeer& peer, unsigned long parentWindow);
} // namespace subkarn::clap
