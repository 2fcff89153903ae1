#pragma once

// The plug-in's parameters as a user names them on the command line: by
// identifier ("oct1", "igain"), by name ("Input Gain", "input-gain") or by
// the short word "circuit", with values in the plug-in's own units. Real
// values become normalised ones through the plug-in's own text_to_value,
// so the renderer never duplicates a range.

#include "tools/clap-host/ClapHost.h"

#include <string>
#include <vector>

namespace subkarn::render
{
struct Parameter
{
    clap_id id = 0;
    std::string name;
    bool stepped = false; // a two-state switch ("HQ", "Power")
    bool circuit = false; // the circuit selector
    double realMinimum = 0.0, realMaximum = 1.0;
    std::string unit; // as the plug-in prints it ("%", "dB" or empty)
};

class PluginParameters
{
public:
    explicit PluginParameters (const host::Instance& instance);

    // nullptr when nothing matches.
    const Parameter* find (const std::string& nameOrIdentifier) const;

    // The normalised value for a text in real units; throws Refusal with
    // `option` in the message when the text is not a valid value.
    double normalise (const Parameter& p, const std::string& text, const std::string& option) const;

    const std::vector<Parameter>& all() const noexcept { return parameters; }
    const host::Instance& instance() const noexcept { return plugin; }

    // The circuit selector's normalised value for circuit index k.
    static double circuitValue (int k);

private:
    const host::Instance& plugin;
    std::vector<Parameter> parameters;
};

// Lower case with spaces, hyphens and underscores removed: "Input Gain",
// "input-gain" and "inputgain" all read the same.
std::string simplifiedName (const std::string& s);
} // namespace subkarn::render
