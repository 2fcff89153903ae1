// Numbers in text from outside the plug-in, read without the overflows of
// JUCE's own readers.

#include "services/documents/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorvia;

TEST (NumberText, ReadsDecimalIntegersLikeC)
{
    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();

    const std::vector<std::pair<const char*, int>> cases {
        { "0", 0 },
        { "17", 17 },
        { "  17", 17 },
        { "\t-17x", -17 },
        { "+5", 5 },
        { "", 0 },
        { "-", 0 },
        { "x1", 0 },
        { "1 2", 1 },
        { "2147483647", most },
        { "2147483648", most },
        { "-2147483648", least },
        { "-2147483649", least },
        // JUCE's getIntValue negates INT_MIN for these: undefined behaviour.
        { "-4294967296000000000000", least },
        { "123456789012345678901234567890", most },
    };

    for (const auto& [text, value] : cases)
        EXPECT_EQ (readDecimalInt (text), value) << text;
}

TEST (NumberText, ReadsDoublesAsJuceDoesWithoutItsExponentOverflow)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    // Ordinary numbers give exactly what JUCE gives.
    for (const auto* text : { "0", "0.5", "-0.25", " 1.5e3", "1E-3", "+7", "3.", ".5", "0.12345678901234567890123",
                              "1e308", "1e309", "1e-400", "inf", "-nan", "x", "", "12abc", "1e+0000000000002" })
    {
        const auto expected = juce::String (text).getDoubleValue();
        const auto got = readDecimalDouble (text);

        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << text;
        else
            EXPECT_EQ (got, expected) << text;
    }

    // Exponents JUCE would overflow on.
    struct Case
    {
        const char* text;
        double value;
    };

    const std::vector<Case> cases {
        { "1e9999999999", inf },
        { "-2.5E+12345678901234567890", -inf },
        { "1e-9999999999", 0.0 },
        { "-3e-99999999999", -0.0 },
        { "0e99999999999", juce::String ("0e400").getDoubleValue() }, // JUCE's own reading of a zero's huge exponent
        { "7e2147483648", inf },
        { "0.5e-2147483649x", 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readDecimalDouble (c.text), c.value) << c.text;
}
