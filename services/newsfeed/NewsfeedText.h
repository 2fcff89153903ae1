#pragma once

// Careful readers for the small texts the news feed takes from outside the
// plug-in: the server's reply, the news cache file and the server settings
// file. Every one of them may be damaged, foreign or hostile, and all of them
// are read inside the host's process.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace quorvia::newsfeed
{

/** Turns bytes into text when they are well-formed UTF-8 without NUL
    characters (a leading byte-order mark is skipped). Anything else gives
    false, so later parsers never see a half-decoded string. */
bool textFromUtf8 (const void* data, size_t size, juce::String& dest);

/** Parses an XML document held in memory. Documents with a DOCTYPE are
    refused: JUCE's parser would read files named there and expands entities
    recursively, so a crafted file could read other files or overflow the
    stack. So is a processing instruction anywhere but at the very start,
    which can send the parser into an endless loop, and so is any "&" that
    is not one of the five predefined entities or a numeric reference to a
    character (JUCE reads past the end of an unfinished one). Documents with more than
    maxTags tags are refused too, which also bounds how deeply the recursive
    parser can nest. */
std::unique_ptr<juce::XmlElement> parseSmallXml (const juce::String& text, int maxTags);

/** True when no array or object in the JSON text is nested deeper than
    maxDepth. JUCE's JSON parser recurses once per level, so an unchecked reply
    of a million '[' characters would overflow the stack. Strings are skipped
    the way JUCE's parser reads them, so brackets inside strings never count. */
bool jsonNestingWithin (const juce::String& text, int maxDepth);

/** Makes every number in JSON text safe for JUCE's parser, which overflows
    signed integers on an integer part of more than 18 digits and on an
    exponent of more than 9. Such a number is rewritten into a form JUCE reads
    without overflow and with the same value as far as a double holds it
    (a long integer becomes its scientific form, a huge exponent one that
    still gives infinity or zero), so a reply that merely carries a long
    number somewhere stays readable. Text without such numbers comes back
    unchanged. False for a '-' not followed by a digit, which JUCE would read
    as a number made of whatever character follows. Strings are skipped the
    way JUCE's parser reads them. */
bool screenJsonNumbers (const juce::String& text, juce::String& screened);

} // namespace quorvia::newsfeed
