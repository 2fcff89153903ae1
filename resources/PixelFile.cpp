/*
 * Converts between JUCE images and a compact pixel file: a 20-byte header of a four-byte tag and
 * four little-endian words, then one LZ4 block holding the rows with no padding. makePixelFile
 * copies each row out of the bitmap, compresses with LZ4 HC and writes the header. readPixelFile
 * checks every header field before it allocates, decompresses with LZ4's bounds-checked call and
 * returns an invalid Image on any mismatch. Both sides share headerSize, magic and the word
 * helpers, so the layout stays the same both ways.
 */
#include "resources/PixelFile.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace subkarn::assets
{
namespace
{
// Four tag bytes plus four 32-bit words at offsets 4, 8, 12 and 16.
constexpr std::size_t headerSize = 20;
constexpr char magic[4] = { 'S', 'K', 'P', 'X' };

// Little-endian whatever the host's byte order: bytes 0x10 0x00 0x00 0x00 read as 16.
std::uint32_t readWord (const unsigned char* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | static_cast<std::uint32_t> (p[1]) << 8
           | static_cast<std::uint32_t> (p[2]) << 16 | static_cast<std::uint32_t> (p[3]) << 24;
}

void writeWord (unsigned char* p, std::uint32_t v) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char> (v >> (8 * i));
}
} // namespace

juce::Image readPixelFile (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < headerSize || std::memcmp (bytes, magic, sizeof (magic)) != 0)
        return {};

    const auto width = readWord (bytes + 4), height = readWord (bytes + 8);
    const auto pixelBytes = readWord (bytes + 12), rawSize = readWord (bytes + 16);
    // Each side is capped at 32768 pixels, and the size check below multiplies in 64 bits, so
    // width times height times pixelBytes cannot wrap before it is compared.
    constexpr std::uint32_t largest = 1u << 15;
    // rawSize must be the exact unpadded pixel byte count, for example 140 x 141 x 4 = 78960. The
    // compressed part must also fit LZ4's input limit, since its length is passed as an int.
    if (width == 0 || height == 0 || width > largest || height > largest || (pixelBytes != 3 && pixelBytes != 4)
        || static_cast<std::uint64_t> (rawSize) != std::uint64_t { width } * height * pixelBytes
        || size - headerSize > static_cast<std::size_t> (LZ4_MAX_INPUT_SIZE))
        return {};

    juce::Image image (pixelBytes == 4 ? juce::Image::ARGB : juce::Image::RGB, static_cast<int> (width),
                       static_cast<int> (height), false, juce::SoftwareImageType());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    // If JUCE's bitmap uses a different number of bytes per pixel than the file, a raw copy would
    // scramble the pixels, so the file is refused.
    if (bits.pixelStride != static_cast<int> (pixelBytes))
        return {};

    const auto* source = reinterpret_cast<const char*> (bytes + headerSize);
    const auto sourceSize = static_cast<int> (size - headerSize);
    const auto rowBytes = static_cast<std::size_t> (width) * pixelBytes;

    // Rows that follow each other without padding take the pixels at once.
    if (static_cast<std::size_t> (bits.lineStride) == rowBytes)
    {
        // Decompresses straight into the bitmap. The safe variant never writes past rawSize, and
        // any other result means the block is damaged or truncated.
        const auto written = LZ4_decompress_safe (source, reinterpret_cast<char*> (bits.data), sourceSize,
                                                  static_cast<int> (rawSize));
        return written == static_cast<int> (rawSize) ? image : juce::Image();
    }

    // For padded lines, the pixels are decompressed into a scratch buffer first, and each row is
    // then copied to its line pointer, which leaves the padding untouched.
    std::vector<char> rows (rawSize);
    if (LZ4_decompress_safe (source, rows.data(), sourceSize, static_cast<int> (rawSize)) != static_cast<int> (rawSize))
        return {};
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy (bits.getLinePointer (static_cast<int> (y)), rows.data() + y * rowBytes, rowBytes);
    return image;
}

juce::MemoryBlock makePixelFile (const juce::Image& image)
{
    // Only the two formats accepted, matching the 3 or 4 bytes per pixel that readPixelFile takes.
    if (! image.isValid() || (image.getFormat() != juce::Image::ARGB && image.getFormat() != juce::Image::RGB))
        return {};

    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    const auto width = static_cast<std::size_t> (image.getWidth());
    const auto height = static_cast<std::size_t> (image.getHeight());
    const auto pixelBytes = static_cast<std::size_t> (bits.pixelStride);
    const auto rowBytes = width * pixelBytes;
    // Rows are copied out one by one to drop any line padding, so the stored block is exactly
    // rowBytes times height bytes.
    std::vector<char> rows (rowBytes * height);
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy (rows.data() + y * rowBytes, bits.getLinePointer (static_cast<int> (y)), rowBytes);

    const auto rawSize = static_cast<int> (rows.size());
    // LZ4_compressBound gives the worst-case output size, so compression cannot run out of room; a
    // result of zero or less means it failed.
    std::vector<char> packed (static_cast<std::size_t> (LZ4_compressBound (rawSize)));
    const auto packedSize = LZ4_compress_HC (rows.data(), packed.data(), rawSize, static_cast<int> (packed.size()),
                                             LZ4HC_CLEVEL_DEFAULT);
    if (packedSize <= 0)
        return {};

    // The file is the header plus exactly the compressed bytes, and readPixelFile takes everything
    // after the header as the one LZ4 block.
    juce::MemoryBlock file (headerSize + static_cast<std::size_t> (packedSize));
    auto* out = static_cast<unsigned char*> (file.getData());
    std::memcpy (out, magic, sizeof (magic));
    writeWord (out + 4, static_cast<std::uint32_t> (width));
    writeWord (out + 8, static_cast<std::uint32_t> (height));
    writeWord (out + 12, static_cast<std::uint32_t> (pixelBytes));
    writeWord (out + 16, static_cast<std::uint32_t> (rawSize));
    std::memcpy (out + headerSize, packed.data(), static_cast<std::size_t> (packedSize));
    return file;
}
} // namespace subkarn::assets
