#pragma once

// Numbers read from text that comes from outside the plug-in: host state,
// preset and settings documents, typed parameter text, the news cache. JUCE's
// own readers overflow signed integers on long digit runs ("-2147483648" as
// an int, an exponent of ten or more digits as a double), which is undefined
// behaviour, so every such number goes through these instead.

#include <juce_core/juce_core.h>

#include <optional>

namespace quorvia
{

/** A decimal integer read the way C's atoi does: leading white space, an
    optional sign, then the leading digits. No digits give 0; values outside
    the range of int are clamped instead of overflowing. */
int readDecimalInt (const juce::String& text);

/** The same number JUCE's String::getDoubleValue reads (white space, sign,
    digits with one point, an exponent, "inf" and "nan"), except that an
    exponent too long for JUCE's int arithmetic is first cut to one that
    still gives the same result (infinity or zero). */
double readDecimalDouble (const juce::String& text);

/** True when readDecimalDouble finds a number at the start of the text
    (after white space and a sign: a digit, a point and a digit, "inf" or
    "nan"); false for text such as "abc", which it would read as 0. */
bool startsWithDecimalNumber (const juce::String& text);

/** A value a document gives for something with a range (a parameter, the
    HQ switch): the number at the start of the text, clamped into
    [minimum, maximum]; the fallback (the default) when the text holds no
    number or a non-finite one. So "50" written for a proportion reads as 1,
    and "nan" or "abc" as the default. */
double readDocumentValue (const juce::String& text, double fallback, double minimum, double maximum);

/** A finite number at the start of the text, or nothing ("abc", "nan",
    "inf", "1e999"): for values without a range of their own. */
std::optional<double> readFiniteNumber (const juce::String& text);

} // namespace quorvia
