/*
 * Builds a table of the hosted instance's parameters. For continuous ones it reads range and unit
 * from the text the plug-in shows at normalised 0 and 1. find tries a word first as an identifier,
 * through the CLAP id derived from its upper-cased form, then as a simplified display name, then
 * as "circuit". normalise turns user text into a normalised value by parameter kind: on/off words
 * for switches, names or indices for the circuit selector, and otherwise a range-checked number
 * sent back through the plug-in's own text conversion.
 */
#include "tools/render/PluginParameters.h"

#include "processor/ParameterTable.h"
#include "shell/ClapDescriptor.h"
#include "tools/render/CommandLine.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace subkarn::render
{
namespace
{
std::string lower (std::string s)
{
    for (auto& c : s)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return s;
}

std::string upper (std::string s)
{
    for (auto& c : s)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
    return s;
}

std::string trim (const std::string& s)
{
    // Only spaces and tabs are trimmed.
    const auto b = s.find_first_not_of (" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of (" \t");
    return s.substr (b, e - b + 1);
}

// Leading decimal number of a text; `rest` gets what follows it.
bool leadingNumber (const std::string& text, double& value, std::string& rest)
{
    const auto t = trim (text);
    if (t.empty())
        return false;
    char* end = nullptr;
    value = std::strtod (t.c_str(), &end);
    // Text with no number is rejected, and so is an infinite or NaN result, such as overflowing
    // "1e999".
    if (end == t.c_str() || ! std::isfinite (value))
        return false;
    // strtod also reads "inf", "nan" and hexadecimal; a real value here is
    // a plain decimal.
    for (auto p = t.c_str(); p != end; ++p)
        if (std::strchr ("+-.0123456789eE", *p) == nullptr)
            return false;
    // For example, "-24.0 dB" gives value -24 and rest "dB".
    rest = trim (std::string (end));
    return true;
}

std::string formatNumber (double v)
{
    char buffer[64];
    // Nine significant digits: 0.1 prints "0.1", while 1234567890 prints "1.23456789e+09".
    std::snprintf (buffer, sizeof buffer, "%.9g", v);
    return buffer;
}
} // namespace

std::string simplifiedName (const std::string& s)
{
    std::string out;
    for (auto c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return out;
}

double PluginParameters::circuitValue (int k)
{
    // In double precision: the renderer snaps automation to whole circuits
    // by dividing by this.
    const auto& info = subkarn::parameterTable[subkarn::circuitTypeIndex];
    const auto minimum = static_cast<double> (info.minimum);
    // The circuit index is mapped linearly onto 0 to 1. For example, with a table range of 0 to 3,
    // k = 2 gives 2/3.
    return (static_cast<double> (k) - minimum) / (static_cast<double> (info.maximum) - minimum);
}

PluginParameters::PluginParameters (const host::Instance& instance) : plugin (instance)
{
    const auto circuitId = clap::parameterIdFor ("MODS");
    for (const auto& info : instance.parameters())
    {
        Parameter p;
        p.id = info.id;
        p.name = info.name;
        p.stepped = (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
        p.circuit = info.id == circuitId;
        // Stepped and circuit parameters keep the default 0 to 1 range and an empty unit.
        if (! p.stepped && ! p.circuit)
        {
            // The real range and unit as the plug-in displays its ends
            // ("0.0 %", "100.0 %"; "-24.0 dB", "24.0 dB").
            std::string unitAtMinimum, unitAtMaximum;
            if (! leadingNumber (instance.valueText (p.id, 0.0), p.realMinimum, unitAtMinimum)
                || ! leadingNumber (instance.valueText (p.id, 1.0), p.realMaximum, unitAtMaximum))
            {
                // If either end's text lacks a leading number, the range falls back to 0 to 1.
                p.realMinimum = 0.0;
                p.realMaximum = 1.0;
            }
            // The unit comes from the minimum's text only.
            p.unit = unitAtMinimum;
        }
        parameters.push_back (p);
    }
}

const Parameter* PluginParameters::find (const std::string& nameOrIdentifier) const
{
    const auto key = simplifiedName (nameOrIdentifier);
    if (key.empty())
        return nullptr;

    // The CLAP id is derived from the identifier, so an identifier is found
    // without a table of them here.
    const auto byIdentifier = clap::parameterIdFor (upper (nameOrIdentifier).c_str());
    for (const auto& p : parameters)
        if (p.id == byIdentifier)
            return &p;

    for (const auto& p : parameters)
        if (simplifiedName (p.name) == key)
            return &p;

    // "circuit" is consulted only after identifier and name both fail.
    if (key == "circuit")
        for (const auto& p : parameters)
            if (p.circuit)
                return &p;
    return nullptr;
}

double PluginParameters::normalise (const Parameter& p, const std::string& text, const std::string& option) const
{
    const auto word = simplifiedName (text);

    if (p.stepped)
    {
        // word is simplified, so "ON", "On" and "o n" are all accepted.
        if (word == "on" || word == "1" || word == "true" || word == "yes")
            return 1.0;
        if (word == "off" || word == "0" || word == "false" || word == "no")
            return 0.0;
        throw Refusal (option + ": '" + text + "' is not on or off");
    }

    if (p.circuit)
    {
        for (int k = 0; k < subkarn::numCircuits; ++k)
            if (word == simplifiedName (subkarn::circuitName (k)) || word == std::to_string (k))
                return circuitValue (k);
        throw Refusal (option + ": '" + text + "' is not a circuit (" + circuitNameList() + ")");
    }

    double real = 0.0;
    std::string unit;
    // A unit is optional but must match case-insensitively: "-6 db" passes for "dB", while "-6 %"
    // is refused.
    if (! leadingNumber (text, real, unit) || (! unit.empty() && lower (unit) != lower (p.unit)))
        throw Refusal (option + ": '" + text + "' is not a number" + (p.unit.empty() ? "" : " (in " + p.unit + ")"));

    // The tolerance lets values just past an end, from printed rounding, through. For example, a
    // -24 to 24 range allows 4.8e-8 either side.
    const auto tolerance = 1e-9 * (p.realMaximum - p.realMinimum);
    if (real < p.realMinimum - tolerance || real > p.realMaximum + tolerance)
        throw Refusal (option + ": " + formatNumber (real) + " is outside " + formatNumber (p.realMinimum) + " to "
                       + formatNumber (p.realMaximum) + (p.unit.empty() ? "" : " " + p.unit));

    double normalised = 0.0;
    // The number is reformatted, so the unit and spacing are dropped: "-6 dB" reaches the plug-in
    // as "-6".
    if (! plugin.textToValue (p.id, formatNumber (real), normalised))
        throw Refusal (option + ": the plug-in does not take '" + text + "'");
    return normalised;
}
} // namespace subkarn::render
