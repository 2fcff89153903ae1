#include "services/newsfeed/NewsfeedText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvia::newsfeed
{

namespace
{
bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF, no NUL.
bool isStrictUtf8 (const unsigned char* bytes, size_t size) noexcept
{
    size_t i = 0;

    while (i < size)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        std::uint32_t value = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            value = lead & 0x1fu;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            value = lead & 0x0fu;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            value = lead & 0x07u;
        }
        else
            return false;

        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if (! isContinuation (bytes[i + k]))
                return false;

            value = (value << 6) | (bytes[i + k] & 0x3fu);
        }

        static constexpr std::uint32_t smallestForLength[] = { 0, 0x80, 0x800, 0x10000 };

        if (value < smallestForLength[extra] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}
// Only the five predefined entities and numeric references to real
// characters. JUCE's parser reads past the end of the text on an unfinished
// hexadecimal reference ("&#x4" at the end), and re-parses the name of an
// unknown entity as markup, so anything else is refused before it gets there.
bool referencesAreWellFormed (const juce::String& text)
{
    constexpr int longestReference = 10; // "#x10FFFF" and a little room

    for (auto amp = text.indexOfChar ('&'); amp >= 0; amp = text.indexOfChar (amp + 1, '&'))
    {
        const auto end = text.indexOfChar (amp + 1, ';');

        if (end < 0 || end - amp > longestReference)
            return false;

        const auto name = text.substring (amp + 1, end);

        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            continue;

        if (! name.startsWithChar ('#'))
            return false;

        auto digits = name.substring (1);
        const bool hex = digits.startsWithChar ('x') || digits.startsWithChar ('X');

        if (hex)
            digits = digits.substring (1);

        if (digits.isEmpty() || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;

        const auto value = hex ? digits.getHexValue64() : digits.getLargeIntValue();

        if (value < 1 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
    }

    return true;
}
} // namespace

bool textFromUtf8 (const void* data, size_t size, juce::String& dest)
{
    dest.clear();

    if (size == 0)
        return true;

    if (data == nullptr || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    auto bytes = static_cast<const unsigned char*> (data);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (! isStrictUtf8 (bytes, size))
        return false;

    dest = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), static_cast<int> (size));
    return true;
}

std::unique_ptr<juce::XmlElement> parseSmallXml (const juce::String& text, int maxTags)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    // JUCE's parser loops for ever on a processing instruction followed by
    // text inside an element, so only the leading XML declaration may use "<?".
    int start = 0;

    for (auto p = text.getCharPointer(); juce::CharacterFunctions::isWhitespace (*p); ++p)
        ++start;

    const auto firstInstruction = text.indexOf ("<?");

    if (firstInstruction >= 0 && (firstInstruction != start || text.indexOf (firstInstruction + 2, "<?") >= 0))
        return {};

    if (! referencesAreWellFormed (text))
        return {};

    int tags = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && ++tags > maxTags)
            return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool jsonNestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0; // the quote that opened the string being skipped, 0 outside strings

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (c == '\\')
            {
                ++p; // the escaped character never closes the string

                if (p.isEmpty())
                    break;
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return true;
}

namespace
{
bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// One number as JUCE's parser sees it: the integer digits, an optional
// fraction and an optional exponent.
struct NumberToken
{
    bool negative = false;
    juce::String integerDigits, fractionDigits;
    bool hasExponent = false, negativeExponent = false;
    juce::String exponentDigits;
};

juce::String withoutLeadingZeros (const juce::String& digits)
{
    auto p = digits.getCharPointer();

    while (*p == '0')
        ++p;

    return juce::String (p);
}

juce::String rewriteNumber (const NumberToken& n)
{
    // Exponents beyond this give infinity or zero for every mantissa a
    // reply can hold, and stay far from the limits of JUCE's int.
    constexpr std::int64_t exponentLimit = 999999;

    std::int64_t exponent = 0;

    for (auto p = n.exponentDigits.getCharPointer(); ! p.isEmpty(); ++p)
        exponent = std::min<std::int64_t> (exponent * 10 + (*p - '0'), exponentLimit * 10);

    if (n.negativeExponent)
        exponent = -exponent;

    juce::String digits = withoutLeadingZeros (n.integerDigits);
    juce::String mantissa;

    if (digits.isEmpty())
    {
        mantissa = "0" + (n.fractionDigits.isEmpty() ? juce::String() : "." + n.fractionDigits);
    }
    else
    {
        // d.ddd...e(exponent + number of integer digits - 1)
        exponent += digits.length() - 1;
        const auto rest = digits.substring (1) + n.fractionDigits;
        mantissa = digits.substring (0, 1) + (rest.isEmpty() ? juce::String() : "." + rest);
    }

    exponent = std::clamp (exponent, -exponentLimit, exponentLimit);
    return (n.negative ? "-" : "") + mantissa + "e" + juce::String (exponent);
}
} // namespace

bool screenJsonNumbers (const juce::String& text, juce::String& screened)
{
    // JUCE accumulates the integer digits in an int64 (18 digits always fit)
    // and the exponent's significant digits in an int (9 always fit).
    constexpr int safeIntegerDigits = 18;
    constexpr int safeExponentDigits = 9;

    juce::String result;
    auto copiedUpTo = text.getCharPointer();
    juce::juce_wchar quote = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = *p;

        if (quote != 0)
        {
            ++p;

            if (c == '\\')
            {
                if (p.isEmpty())
                    break;

                ++p; // the escaped character never closes the string
            }
            else if (c == quote)
            {
                quote = 0;
            }

            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
            ++p;
            continue;
        }

        if (c != '-' && ! isAsciiDigit (c))
        {
            ++p;
            continue;
        }

        const auto start = p;
        NumberToken number;

        if (c == '-')
        {
            number.negative = true;
            ++p;

            while (juce::CharacterFunctions::isWhitespace (*p))
                ++p;

            if (! isAsciiDigit (*p))
                return false;
        }

        auto digitsFrom = p;

        while (isAsciiDigit (*p))
            ++p;

        number.integerDigits = juce::String (digitsFrom, p);

        if (*p == '.')
        {
            digitsFrom = ++p;

            while (isAsciiDigit (*p))
                ++p;

            number.fractionDigits = juce::String (digitsFrom, p);
        }

        if (*p == 'e' || *p == 'E')
        {
            number.hasExponent = true;
            ++p;

            if (*p == '-' || *p == '+')
            {
                number.negativeExponent = (*p == '-');
                ++p;
            }

            digitsFrom = p;

            while (isAsciiDigit (*p))
                ++p;

            number.exponentDigits = withoutLeadingZeros (juce::String (digitsFrom, p));
        }

        if (number.integerDigits.length() <= safeIntegerDigits
            && number.exponentDigits.length() <= safeExponentDigits)
            continue;

        result += juce::String (copiedUpTo, start);
        result += rewriteNumber (number);
        copiedUpTo = p;
    }

    if (copiedUpTo == text.getCharPointer())
        screened = text;
    else
        screened = result + juce::String (copiedUpTo);

    return true;
}

} // namespace quorvia::newsfeed
