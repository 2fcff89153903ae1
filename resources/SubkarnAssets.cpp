#include "resources/SubkarnAssets.h"

#include "SubkarnFontData.h"

namespace subkarn::assets
{
namespace
{
juce::Typeface::Ptr makeFace (const unsigned char* data, std::size_t size)
{
    return juce::Typeface::createSystemTypefaceFor (data, size);
}
} // namespace

juce::Image picture (Picture)
{
    return {};
}

std::unique_ptr<juce::Drawable> logo()
{
    return {};
}

// Function-local statics: made on first use, thread-safe, and constructed
// after JUCE's own leak counters for the objects they hold, so those
// counters outlive them at exit.
juce::Typeface::Ptr regularFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::regularFont, data::regularFontSize);
    return face;
}

juce::Typeface::Ptr boldFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::boldFont, data::boldFontSize);
    return face;
}

juce::Typeface::Ptr iconFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::iconFont, data::iconFontSize);
    return face;
}
} // namespace subkarn::assets
