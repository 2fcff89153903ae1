#pragma once

#include "tools/artwork/Raster.h"

#include <string>

namespace subkarn::artwork
{
// Writes 8-bit RGB (opaque) or RGBA with straight alpha, best compression,
// no time stamp or text chunks: the same layer always gives the same bytes.
bool writePng (const Layer&, const std::string& path, bool opaque);
} // namespace subkarn::artwork
