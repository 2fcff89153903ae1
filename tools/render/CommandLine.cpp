/*
 * Turns the renderer's argument list into Options, throwing Refusal on the first malformed
 * argument. One left-to-right pass reads the words: a bare "--" ends options, a lone "-" or any
 * word not starting with "-" is an input, and long options may carry their value after "=". The
 * value and flag lambdas enforce whether an option takes a value, and unknown long options are
 * kept as parameter settings for later resolution. After the loop at most one input is allowed and
 * --float excludes --bits.
 */
#include "tools/render/CommandLine.h"

#include "processor/ParameterTable.h"

#include <cerrno>
#include <cstdlib>

namespace subkarn::render
{
namespace
{
bool startsWith (const std::string& s, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return s.rfind (prefix, 0) == 0;
}

// Rejects empty text, trailing characters ("12x"), overflow and anything outside minimum..maximum,
// so "0" for --block with minimum 1 is refused.
int parseInt (const std::string& option, const std::string& text, int minimum, int maximum)
{
    // strtol reports overflow only through errno, so it is cleared first.
    errno = 0;
    char* end = nullptr;
    const auto v = std::strtol (text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || v < minimum || v > maximum)
        throw Refusal (option + ": '" + text + "' is not a whole number from " + std::to_string (minimum)
                       + " to " + std::to_string (maximum));
    return static_cast<int> (v);
}
} // namespace

Options parseCommandLine (const std::vector<std::string>& args)
{
    Options o;
    std::vector<std::string> positional;

    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string arg = args[i];
        std::string inlineValue;
        bool hasInlineValue = false;

        // Everything after a bare "--" is an input, even words starting with "-", such as a file
        // named "-x.wav".
        if (arg == "--")
        {
            for (++i; i < args.size(); ++i)
                positional.push_back (args[i]);
            break;
        }
        // A lone "-" counts as an input, not an option.
        if (! startsWith (arg, "-") || arg == "-")
        {
            positional.push_back (arg);
            continue;
        }
        if (startsWith (arg, "--"))
        {
            // Only long options take inline values; "-o=x" stays one word and ends in the
            // unknown-option refusal.
            const auto eq = arg.find ('=');
            if (eq != std::string::npos)
            {
                inlineValue = arg.substr (eq + 1);
                hasInlineValue = true;
                arg = arg.substr (0, eq);
            }
        }

        // Takes the next word when no inline value was given, so "--output x" and "--output=x" end
        // the same; that word may start with "-", so "--igain -6" works.
        auto value = [&]() -> std::string {
            if (hasInlineValue)
                return inlineValue;
            if (i + 1 >= args.size())
                throw Refusal (arg + " needs a value");
            return args[++i];
        };
        // Returns true so a flag is set as o.x = flag(); "--bench=1" is refused.
        auto flag = [&] {
            if (hasInlineValue)
                throw Refusal (arg + " takes no value");
            return true;
        };

        if (arg == "-h" || arg == "--help")
            o.help = flag();
        else if (arg == "-o" || arg == "--output")
            o.output = value();
        else if (arg == "--plugin")
            o.plugin = value();
        else if (arg == "--preset")
            o.preset = value();
        else if (arg == "--load-state")
            o.loadState = value();
        else if (arg == "--save-state")
            o.saveState = value();
        else if (arg == "--spectrogram")
            o.spectrogram = value();
        else if (arg == "--float")
            o.floatOutput = flag();
        else if (arg == "--bench")
            o.bench = flag();
        else if (arg == "--list-params")
            o.listParameters = flag();
        else if (arg == "--bits")
        {
            // parseInt catches non-numbers and values outside 16..24; the check below then narrows
            // to exactly 16 or 24, so "20" passes parseInt but is refused.
            o.bits = parseInt (arg, value(), 16, 24);
            if (o.bits != 16 && o.bits != 24)
                throw Refusal ("--bits: " + std::to_string (o.bits) + " is not 16 or 24 (use --float for 32-bit float)");
            o.bitsGiven = true;
        }
        else if (arg == "--block")
        {
            o.blockSize = parseInt (arg, value(), minBlockSize, maxBlockSize);
        }
        else if (arg == "--pace")
        {
            const auto text = value();
            char* end = nullptr;
            o.pace = std::strtod (text.c_str(), &end);
            // Empty or trailing text is refused, and accepted values are exactly 0 or 0.01..1000,
            // so "0.005" is refused; NaN fails every comparison and is refused too.
            if (text.empty() || *end != '\0' || ! (o.pace == 0.0 || (o.pace >= 0.01 && o.pace <= 1000.0)))
                throw Refusal ("--pace: '" + text + "' is not 0 or a factor from 0.01 to 1000");
        }
        else if (arg == "--param")
        {
            const auto setting = value();
            const auto eq = setting.find ('=');
            // eq == 0 refuses an empty name, as in "=5"; an empty value after "=" is kept.
            if (eq == std::string::npos || eq == 0)
                throw Refusal ("--param: '" + setting + "' is not NAME=VALUE");
            // The option stored for messages is "--param NAME", so later errors point at the name
            // the user gave.
            o.parameters.push_back ({ "--param " + setting.substr (0, eq), setting.substr (0, eq), setting.substr (eq + 1) });
        }
        else if (arg == "--automate")
        {
            // Takes exactly the next two words, so neither may be given with "="; "--automate
            // oct1" alone is refused.
            if (hasInlineValue || i + 2 >= args.size())
                throw Refusal ("--automate needs a parameter and its points, as in --automate oct1 \"0:0,2.5:100\"");
            const auto name = args[++i];
            const auto points = args[++i];
            o.automations.push_back ({ name, points });
        }
        else if (startsWith (arg, "--") && arg.size() > 2)
        {
            // A parameter by identifier or name, checked against the plug-in
            // later. The value may well start with a minus sign ("-6").
            if (! hasInlineValue && i + 1 >= args.size())
                throw Refusal ("unknown option " + arg);
            // "--oct1 70" becomes option "--oct1", name "oct1", value "70"; the check above makes
            // a trailing word with no value an unknown option rather than a missing value.
            o.parameters.push_back ({ arg, arg.substr (2), value() });
        }
        else
        {
            // Single-dash words other than -h and -o land here, such as "-x".
            throw Refusal ("unknown option " + arg);
        }
    }

    // Checked after the loop, so the message can name the first two inputs.
    if (positional.size() > 1)
        throw Refusal ("more than one input given ('" + positional[0] + "', '" + positional[1]
                       + "'); the output goes after -o");
    if (! positional.empty())
        o.input = positional[0];
    // Checked after the loop, so the order of --float and --bits does not matter; bitsGiven tells
    // an explicit "--bits 24" from the default.
    if (o.floatOutput && o.bitsGiven)
        throw Refusal ("--float and --bits exclude each other");
    return o;
}

std::string circuitNameList()
{
    std::string names;
    // Names in index order joined by ", ", with no separator before the first.
    for (int k = 0; k < subkarn::numCircuits; ++k)
        names += std::string (k == 0 ? "" : ", ") + subkarn::circuitName (k);
    return names;
}

std::string usageText()
{
    // The circuit list is appended at run time, so the help text follows the circuit table.
    return std::string (
               "Usage: subkarn-render [OPTIONS] [INPUT] [-o OUTPUT]\n"
               "\n"
               "Renders INPUT (WAV, FLAC, AIFF or Ogg Vorbis; mono or stereo) through the\n"
               "Subkarn CLAP plug-in at the file's own sample rate. Without INPUT a built-in\n"
               "demo bass riff is rendered.\n"
               "\n"
               "Output:\n"
               "  -o, --output FILE       write FILE (.wav, .flac, .aif/.aiff; format from the extension)\n"
               "  --bits 16|24            integer sample size (default 24)\n"
               "  --float                 32-bit float samples (.wav only)\n"
               "  --spectrogram FILE.png  input and output spectrograms, 1200 x 800 pixels\n"
               "  --bench                 render without writing audio; print the realtime factor\n"
               "                          and the CPU time it took\n"
               "\n"
               "Plug-in settings (applied in this order):\n"
               "  --preset FILE.qvp       load a Subkarn preset\n"
               "  --load-state FILE       load a saved host state\n"
               "  --PARAM VALUE           set a parameter by identifier or name in its own units:\n"
               "                          --oct1 70  --dry 20  --trk 50  --igain -6  --ogain 3\n"
               "                          --mix 80  --power on  --hq on  --circuit \"Env Synth\"\n"
               "  --param NAME=VALUE      the same, for names with spaces (--param \"Input Gain=-6\")\n"
               "  --automate PARAM POINTS linear ramps between seconds:value points,\n"
               "                          as in --automate oct1 \"0:0,2.5:100\"\n"
               "  --save-state FILE       save the host state the render starts with\n"
               "  --list-params           list the plug-in's parameters and exit\n"
               "\n"
               "Host:\n"
               "  --plugin PATH           the Subkarn.clap to load (default: the one that came with\n"
               "                          this program, else ~/.clap, else /usr/lib/clap)\n"
               "  --block N               block size in samples (default 512)\n"
               "  --pace F                render no faster than F times real time (default 0: as fast\n"
               "                          as possible; the plug-in renders offline, so the result is\n"
               "                          the same at any speed)\n"
               "  -h, --help              this text\n"
               "\n"
               "Circuits: ")
           + circuitNameList() + ".\n"
                                 "The plug-in's latency (HQ mode) is compensated: the output lines up with the input.\n";
}
} // namespace subkarn::render
