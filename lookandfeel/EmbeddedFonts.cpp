#include "lookandfeel/EmbeddedFonts.h"

#include "resources/SubkarnAssets.h"

namespace quorvia::fonts
{
namespace
{
// A face that failed to decode leaves JUCE's default font rather than a
// font on nothing.
juce::Font onFace (const juce::Typeface::Ptr& face, float height)
{
    return face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
}
} // namespace

juce::Font regular (float height) { return onFace (subkarn::assets::regularFace(), height); }
juce::Font bold (float height) { return onFace (subkarn::assets::boldFace(), height); }
juce::Font icons (float height) { return onFace (subkarn::assets::iconFace(), height); }
} // namespace quorvia::fonts
