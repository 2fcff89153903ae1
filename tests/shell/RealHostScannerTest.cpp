// What a real DAW's scanner reports for the built plug-in. Skipped where
// the DAW is not installed.

#include "tests/shell/ClapFixture.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <unistd.h>

// The scanner's path and the plug-in's path are fixed when the tests are built; without an
// executable scanner the test is skipped, not failed.
TEST (RealHostScanner, QtractorListsTheEffectWithItsPortsParametersAndState)
{
    if (::access (QTRACTOR_SCANNER, X_OK) != 0)
        GTEST_SKIP() << "qtractor is not installed";
#if SUBKARN_SANITIZED
    GTEST_SKIP() << "an uninstrumented host cannot load a sanitizer build";
#endif

    // The shell pipes one line, "CLAP:" plus the plug-in path in single quotes, into the scanner's
    // standard input.
    const std::string command = std::string ("printf 'CLAP:%s\\n' '") + SUBKARN_CLAP_PATH + "' | " + QTRACTOR_SCANNER;
    std::string output;
    if (auto* pipe = ::popen (command.c_str(), "r"))
    {
        std::array<char, 512> buffer {};
        while (std::fgets (buffer.data(), static_cast<int> (buffer.size()), pipe) != nullptr)
            output += buffer.data();
        EXPECT_EQ (::pclose (pipe), 0);
    }

    // CLAP|name|ins:outs|midiIns:midiOuts|params:outParams|flags|file|index|hash
    const auto prefix = std::string ("CLAP|Subkarn|2:2|0:0|10:0|");
    // rfind from position 0 only matches at the start: the output must begin with two audio ins
    // and outs, no note ports and ten parameters.
    ASSERT_EQ (output.rfind (prefix, 0), 0u) << output;
    // The flags field runs from the end of the prefix up to the next '|'.
    const auto flags = output.substr (prefix.size(), output.find ('|', prefix.size()) - prefix.size());
    EXPECT_NE (flags.find ("EXT"), std::string::npos) << output; // state save and load
}
