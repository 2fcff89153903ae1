#pragma once

// The editor's pictures as the plug-in embeds them: the pixels exactly as
// JUCE holds them in memory (premultiplied ARGB, or RGB for opaque
// pictures), LZ4-compressed. Opening the first editor of a process decodes
// about 35 MB of pixels; from PNG that is zlib's inflate plus a conversion
// per pixel, from this one LZ4 call straight into the image, several times
// faster. The generator writes both, the PNG for people and this for the
// plug-in, the pixels of one read back from the other.
//
// Layout: "SKPX", then width, height, bytes per pixel (3 or 4) and the
// uncompressed size as little-endian 32-bit words, then one LZ4 block.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace subkarn::assets
{
// An invalid Image for anything but a well-formed file.
juce::Image readPixelFile (const void* data, std::size_t size);

// The file's bytes for an ARGB or RGB image; empty for any other image.
juce::MemoryBlock makePixelFile (const juce::Image&);
} // namespace subkarn::assets
