/*
 * Reads numbers from outside text without signed overflow: integers accumulate in 64 bits and are
 * clamped to int, and doubles go to JUCE's reader unless an overlong exponent must first be
 * shortened. readFiniteNumber and readDocumentValue build on both to turn away text with no finite
 * number.
 */
#include "services/documents/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvia
{

int readDecimalInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // Digits stop counting once the magnitude reaches 2147483648, one past INT_MAX, so it stays
    // far inside int64 and can still reach INT_MIN: "-2147483648" gives exactly INT_MIN, and
    // "99999999999" stops at 9999999999 and clamps to INT_MAX.
    constexpr std::int64_t limit = static_cast<std::int64_t> (std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude < limit)
            magnitude = magnitude * 10 + static_cast<std::int64_t> (*p - '0');

    const auto value = negative ? -magnitude : magnitude;

    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}

double readDecimalDouble (const juce::String& text)
{
    // Walk the number as JUCE does, up to its exponent digits. JUCE skips
    // leading zeros of the exponent and then multiplies by ten for every
    // further digit in an int: nine significant digits are always safe, and
    // any exponent that large already means infinity or zero.
    constexpr int safeExponentDigits = 9;

    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    bool pointSeen = false;

    for (;; ++p)
    {
        if (*p >= '0' && *p <= '9')
            continue;

        if (*p == '.' && ! pointSeen)
        {
            pointSeen = true;
            continue;
        }

        break;
    }

    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    // From here on the exponent is examined; its leading zeros do not count, so "1e0000000000005"
    // is still read directly.
    const auto mantissaEnd = p;
    ++p;
    const bool negativeExponent = (*p == '-');

    if (*p == '-' || *p == '+')
        ++p;

    while (*p == '0')
        ++p;

    int significant = 0;

    for (auto q = p; *q >= '0' && *q <= '9'; ++q)
        ++significant;

    if (significant <= safeExponentDigits)
        return text.getDoubleValue();

    // The mantissa keeps any white space and sign, and a six-digit exponent replaces the long one:
    // "1e12345678901" is read as "1e999999", which is infinity.
    const juce::String mantissa (text.getCharPointer(), mantissaEnd);
    return (mantissa + (negativeExponent ? "e-999999" : "e999999")).getDoubleValue();
}

bool startsWithDecimalNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (juce::CharacterFunctions::isDigit (*p))
        return true;
    if (*p == '.')
        return juce::CharacterFunctions::isDigit (p[1]);
    // "inf" and "nan" in any case, after a sign, count as numbers here, so that readFiniteNumber
    // turns them away as non-finite rather than reading them as 0.
    const juce::String rest (p);
    return rest.startsWithIgnoreCase ("inf") || rest.startsWithIgnoreCase ("nan");
}

std::optional<double> readFiniteNumber (const juce::String& text)
{
    if (! startsWithDecimalNumber (text))
        return std::nullopt;
    const auto value = readDecimalDouble (text);
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

double readDocumentValue (const juce::String& text, double fallback, double minimum, double maximum)
{
    const auto value = readFiniteNumber (text);
    // std::clamp needs minimum to be no greater than maximum.
    return value.has_value() ? std::clamp (*value, minimum, maximum) : fallback;
}

} // namespace quorvia
