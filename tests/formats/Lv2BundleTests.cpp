// The LV2 bundle's metadata as Debian's LV2 tools read it: lilv's lv2ls and
// lv2info (what every lilv-based host sees before loading the binary), sordi
// for the parameter descriptions, and sord_validate against the LV2 schemas
// of lv2-dev.

#include "tests/formats/FormatHosts.h"
#include "tests/formats/ShellCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace subkarn::formats;

namespace
{
// Runs a command with the built bundle's folder as the only LV2 path.
subkarn::formats::CommandResult run (const std::string& command)
{
    const auto bundles = juce::File (artefactPath (Artefact::lv2)).getParentDirectory().getFullPathName().toStdString();
    return subkarn::formats::runCommand ("LV2_PATH='" + bundles + "' " + command);
}

bool installed (const char* tool) { return ::access ((std::string ("/usr/bin/") + tool).c_str(), X_OK) == 0; }

bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }

class Lv2Bundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* tool : { "lv2ls", "lv2info", "sordi", "sord_validate" })
            if (! installed (tool))
                GTEST_SKIP() << tool << " is not installed (lilv-utils, sordi)";
    }

    const std::string uri = SUBKARN_LV2_URI;
};
} // namespace

TEST_F (Lv2Bundle, LilvFindsOnePlugInWithItsPortsUiAndFeatures)
{
    const auto list = run ("lv2ls");
    EXPECT_EQ (list.status, 0);
    EXPECT_EQ (list.output, uri + "\n");
    EXPECT_EQ (run ("lv2ls -n").output, "Subkarn\n");

    const auto info = run ("lv2info '" + uri + "'");
    ASSERT_EQ (info.status, 0) << info.output;
    const auto& o = info.output;
    EXPECT_TRUE (contains (o, "Name:              Subkarn\n")) << o;
    EXPECT_TRUE (contains (o, "Class:             Plugin\n"));
    EXPECT_TRUE (contains (o, "Author:            Quorvia\n"));
    EXPECT_TRUE (contains (o, "Author Homepage:   https://www.quorvia.com/\n"));
    EXPECT_TRUE (contains (o, "Has latency:       yes"));
    EXPECT_TRUE (contains (o, "Subkarn.lv2/Subkarn.so\n"));
    EXPECT_TRUE (contains (o, uri + ":UI\n\t\t\tClass:  http://lv2plug.in/ns/extensions/ui#X11UI"));
    EXPECT_TRUE (contains (o, "http://lv2plug.in/ns/ext/state#interface"));
    EXPECT_TRUE (contains (o, "http://lv2plug.in/ns/lv2core#hardRTCapable"));

    // Two audio inputs, two outputs, no MIDI.
    for (auto* symbol : { "audio_in_1", "audio_in_2", "audio_out_1", "audio_out_2", "latency", "enabled", "freeWheeling" })
        EXPECT_TRUE (contains (o, std::string ("Symbol:      ") + symbol + "\n")) << symbol;
    EXPECT_FALSE (contains (o, "midi#MidiEvent"));
}

TEST_F (Lv2Bundle, DescribesTheTenParametersWithTheirNamesAndDefaults)
{
    const auto triples = run ("sordi '" + artefactPath (Artefact::lv2) + "/dsp.ttl'");
    ASSERT_EQ (triples.status, 0) << triples.output;

    const std::array<const char*, 10> defaults { "0", "1", "0.5", "0.5", "0.5", "0", "0.5", "0.5", "1", "0" };
    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& p = expectedParameters[i];
        const auto subject = "<" + uri + ":" + p.identifier + ">";
        SCOPED_TRACE (p.identifier);
        EXPECT_TRUE (contains (triples.output, "<" + uri + "> <http://lv2plug.in/ns/ext/patch#writable> " + subject + " .\n"));
        EXPECT_TRUE (contains (triples.output, subject + " <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/lv2core#Parameter> .\n"));
        EXPECT_TRUE (contains (triples.output, subject + " <http://www.w3.org/2000/01/rdf-schema#label> \"" + p.name + "\" .\n"));
        EXPECT_TRUE (contains (triples.output, subject + " <http://lv2plug.in/ns/lv2core#default> \"" + defaults[i] + "\"^^<http://www.w3.org/2001/XMLSchema#"))
            << "default " << defaults[i];
    }
}

TEST_F (Lv2Bundle, OffersNoPresetWithoutAName)
{
    // Hosts put every preset of the bundle into their preset menu by its
    // label; an empty label is an entry nobody can read.
    const auto info = run ("lv2info '" + uri + "'");
    ASSERT_EQ (info.status, 0) << info.output;
    const auto presets = info.output.find ("Presets:");
    if (presets != std::string::npos)
    {
        std::istringstream lines (info.output.substr (presets + std::string ("Presets:").size()));
        // One line per preset, its label after the indentation, up to the
        // blank line that ends the list.
        std::string line;
        std::getline (lines, line);
        while (std::getline (lines, line) && ! line.empty())
            EXPECT_FALSE (juce::String (line).trim().isEmpty()) << info.output;
    }

    const auto triples = run ("sordi '" + artefactPath (Artefact::lv2) + "/manifest.ttl'");
    ASSERT_EQ (triples.status, 0) << triples.output;
    EXPECT_FALSE (contains (triples.output, "<http://www.w3.org/2000/01/rdf-schema#label> \"\" .")) << triples.output;
    EXPECT_FALSE (contains (triples.output, uri + ":Program>")) << triples.output;
}

TEST_F (Lv2Bundle, TheTurtleValidatesAgainstTheLv2Schemas)
{
    // The LV2 vocabularies lv2-dev installs (core, ui, state, ...); the other
    // bundles in /usr/lib/lv2 are plug-ins.
    const char* vocabularies[] = { "atom", "buf-size", "core", "data-access", "dynmanifest", "event", "instance-access",
                                   "log", "midi", "morph", "options", "parameters", "patch", "port-groups", "port-props",
                                   "presets", "resize-port", "schemas", "state", "time", "ui", "units", "uri-map", "urid",
                                   "worker" };
    std::string files;
    for (auto* vocabulary : vocabularies)
        files += " /usr/lib/lv2/" + std::string (vocabulary) + ".lv2/*.ttl";
    for (auto* ours : { "manifest.ttl", "dsp.ttl", "ui.ttl" })
        files += " '" + artefactPath (Artefact::lv2) + "/" + ours + "'";

    const auto result = run ("sord_validate" + files);
    ASSERT_TRUE (contains (result.output, "Found ")) << result.output;

    // JUCE 7.0.5's Turtle writer has a few known deviations from the
    // schemas; they are its own, not the plug-in's, and hosts accept them.
    // Anything else (a syntax error, a wrong type, a missing label on our
    // side) fails here.
    const std::set<std::string> knownJuceDeviations {
        // doap:maintainer and doap:release on a plug-in not typed doap:Project
        "Subject not in domain <http://usefulinc.com/ns/doap#Project>|" + uri + "|http://usefulinc.com/ns/doap#maintainer",
        "Subject not in domain <http://usefulinc.com/ns/doap#Project>|" + uri + "|http://usefulinc.com/ns/doap#release",
        // lv2:portProperty lv2:enumeration on the stepped parameters
        "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>|" + uri + ":HQ|http://lv2plug.in/ns/lv2core#portProperty",
        "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>|" + uri + ":POWER|http://lv2plug.in/ns/lv2core#portProperty",
        "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>|" + uri + ":MODS|http://lv2plug.in/ns/lv2core#portProperty",
        // the UI's extension data and options interface
        "Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>|" + uri + ":UI|http://lv2plug.in/ns/lv2core#extensionData",
        "Object not in range <http://lv2plug.in/ns/lv2core#Feature>|" + uri + ":UI|http://lv2plug.in/ns/lv2core#optionalFeature",
    };

    // Each error is a line "error: <what>" followed by subject, predicate
    // and object lines.
    std::istringstream lines (result.output);
    std::string line;
    std::vector<std::string> block;
    int errors = 0;
    std::vector<std::string> unexpected;
    const auto flush = [&] {
        if (block.empty())
            return;
        ++errors;
        const auto what = block[0].substr (std::string ("error: ").size());
        const auto subject = block.size() > 1 ? block[1] : std::string();
        const auto predicate = block.size() > 2 ? block[2] : std::string();
        const bool blankSubject = std::regex_match (subject, std::regex ("b[0-9]+"));
        const auto key = what + "|" + (blankSubject ? std::string ("*") : subject) + "|" + predicate;
        if (knownJuceDeviations.count (key) == 0)
            unexpected.push_back (key);
        block.clear();
    };
    while (std::getline (lines, line))
    {
        const auto trimmed = juce::String (line).trim().toStdString();
        if (trimmed.rfind ("error: ", 0) == 0)
        {
            flush();
            block.push_back (trimmed);
        }
        else if (! block.empty() && ! trimmed.empty() && block.size() < 4)
        {
            block.push_back (trimmed);
        }
        else if (trimmed.rfind ("Found ", 0) == 0)
        {
            flush();
        }
    }
    flush();

    std::string listed;
    for (const auto& u : unexpected)
        listed += u + "\n";
    EXPECT_TRUE (unexpected.empty()) << "sord_validate, unexpected:\n"
                                     << listed << "\n"
                                     << result.output;
    EXPECT_TRUE (contains (result.output, "Found " + std::to_string (errors) + " errors")) << result.output;
}
