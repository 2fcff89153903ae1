/*
 * Turns a float layer into an 8-bit PNG through libpng: rowBytes converts each row of
 * premultiplied pixels to straight-alpha bytes, writePng gathers every row before opening a file,
 * and encode runs the libpng calls under a setjmp so a libpng error comes back as false. The image
 * goes to a temporary sibling file, which is renamed onto the target only when encoding and
 * closing both succeeded.
 */
#include "tools/artwork/PngFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace subkarn::artwork
{
namespace
{
// Three bytes per pixel when opaque, otherwise four; colour is divided by alpha, so a pixel stored
// as (0.25, 0, 0, 0.5) becomes red 128 with alpha 128, and toByte clamps anything pushed above 1.
std::vector<png_byte> rowBytes (const Layer& layer, int y, bool opaque)
{
    const auto channels = static_cast<std::size_t> (opaque ? 3 : 4);
    std::vector<png_byte> row (static_cast<std::size_t> (layer.width()) * channels);
    auto* out = row.data();
    for (int x = 0; x < layer.width(); ++x)
    {
        const auto& p = layer.at (x, y);
        const float a = opaque ? 1.0f : std::clamp (p.a, 0.0f, 1.0f);
        // Fully transparent pixels get black, so they compress to nothing.
        const float k = a > 0.0f ? 1.0f / a : 0.0f;
        *out++ = toByte (p.r * k);
        *out++ = toByte (p.g * k);
        *out++ = toByte (p.b * k);
        if (! opaque)
            *out++ = toByte (a);
    }
    return row;
}


// Kept apart so that nothing it changes lives across libpng's longjmp.
bool encode (png_structp png, png_infop info, std::FILE* file, const Layer& layer, bool opaque, png_bytepp rows)
{
    // libpng jumps back here on any error, which makes setjmp return non-zero.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_init_io (png, file);
    png_set_compression_level (png, 6);
    png_set_IHDR (png, info, static_cast<png_uint_32> (layer.width()), static_cast<png_uint_32> (layer.height()), 8,
                  opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows (png, info, rows);
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}
} // namespace

bool writePng (const Layer& layer, const std::string& path, bool opaque)
{
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < layer.height(); ++y)
        rows.push_back (rowBytes (layer, y, opaque));
    for (auto& row : rows)
        rowPointers.push_back (row.data());

    // Writing beside the target and renaming keeps a half-written file from ever taking the
    // target's name.
    const auto temporary = path + ".tmp";
    std::FILE* file = std::fopen (temporary.c_str(), "wb");
    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
    bool ok = info != nullptr && encode (png, info, file, layer, opaque, rowPointers.data());
    png_destroy_write_struct (&png, &info);
    ok = std::fclose (file) == 0 && ok;
    return ok && std::rename (temporary.c_str(), path.c_str()) == 0;
}
} // namespace subkarn::artwork
