/*
 * Screens untrusted reply text before JUCE's own parsers see it. Raw bytes become a String only
 * when they are strict UTF-8, XML is parsed only after document types, stray processing
 * instructions, unusual entity references and too many tags have been refused, and JSON text is
 * measured for bracket depth. Integers are read with saturation instead of overflow. The anonymous
 * helpers serve these checks and nothing keeps state between calls.
 */
#include "services/NewsfeedText.h"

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

        // The lead byte gives the count of continuation bytes and its payload bits; a stray
        // continuation byte or a lead of 0xF8 and above is refused.
        if ((lead & 0xe0) == 0xc0)      { extra = 1; value = lead & 0x1fu; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; value = lead & 0x0fu; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; value = lead & 0x07u; }
        else                            return false;

        // At least extra bytes must remain after the lead, so a sequence cut off by the end is
        // refused.
        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if (! isContinuation (bytes[i + k]))
                return false;

            value = (value << 6) | (bytes[i + k] & 0x3fu);
        }

        // Example: C3 A9 decodes to 0xE9, at least 0x80, and passes; C0 80 decodes to 0, an
        // overlong form, and is refused.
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

        // Every '&' needs a ';' within ten characters of it; "&#x10FFFF;" spans nine.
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

        // After "#" or "#x" at least one digit of that base must follow: "&#65;" passes, "&#;" and
        // "&#xG;" do not.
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

    // A leading UTF-8 byte order mark is skipped and not kept in the text.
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

    // Stops at the terminating null, which is not white space.
    for (auto p = text.getCharPointer(); juce::CharacterFunctions::isWhitespace (*p); ++p)
        ++start;

    const auto firstInstruction = text.indexOf ("<?");

    // One "<?" is allowed, and only where the text starts after that white space.
    if (firstInstruction >= 0 && (firstInstruction != start || text.indexOf (firstInstruction + 2, "<?") >= 0))
        return {};

    if (! referencesAreWellFormed (text))
        return {};

    int tags = 0;

    // Every '<' counts toward maxTags, closing tags and the declaration included: "<a><b/></a>"
    // counts three.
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

        // Inside a string brackets are ignored; a backslash skips the next character, so an
        // escaped quote does not end the string.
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

int readDecimalInt (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr std::int64_t limit = static_cast<std::int64_t> (std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;

    // Digits stop adding once the magnitude reaches 2^31, so the int64 never overflows however
    // long the digit run.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude < limit)
            magnitude = magnitude * 10 + static_cast<std::int64_t> (*p - '0');

    // Example: "-2147483648" gives the smallest int exactly, "99999999999" the largest, "12abc"
    // gives 12, and text without digits gives 0.
    const auto value = negative ? -magnitude : magnitude;

    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}

} // namespace quorvia::newsfeed
