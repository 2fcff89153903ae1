#pragma once

// SHA-256 of a block of bytes, as sha256sum prints it. The factory presets'
// manifest records what was installed by its hash, and the per-user install
// script writes that manifest with sha256sum: both sides must agree on
// every byte of it.

#include <cstddef>
#include <string>

namespace quorvia
{

/** The 64 lower-case hexadecimal digits of the SHA-256 digest. */
std::string sha256Hex (const void* data, size_t size);

} // namespace quorvia
