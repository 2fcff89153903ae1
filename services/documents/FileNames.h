#pragma once

// File names as the system hands them over: bytes, which on Linux need not
// be UTF-8 (an old zip archive unpacks "Café" in Latin-1 as "Caf\xe9").
// JUCE's String and File take UTF-8 for granted: their character steps on
// such bytes skip folder separators or run past the end of the text, so a
// File made from them has the wrong parent (or is its own parent) and
// anything that walks up from it never stops. Names therefore become Files
// only once they are known to be UTF-8; the rest is handled as bytes.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quorvia
{

/** Whether the bytes are well-formed UTF-8: no stray or missing
    continuation bytes, overlong forms, surrogates or code points past
    U+10FFFF. */
bool isUtf8 (const char* bytes, size_t length) noexcept;
bool isUtf8 (const std::string& bytes) noexcept;

/** The bytes as a line of a log can show them: UTF-8 as it is, every
    other byte as \xNN. */
std::string printableBytes (const std::string& bytes);

/** The bytes of a File's path, exactly as stored (for a path that came
    from outside, not necessarily UTF-8). */
std::string pathBytes (const juce::File& file);

/** The name of the last part of a path without its extension (from the
    last '.', as JUCE's getFileNameWithoutExtension), read as bytes: UTF-8
    taken as it is, other bytes read as Latin-1. */
juce::String readableFileNameWithoutExtension (const juce::File& file);
juce::String readableFileNameWithoutExtension (const std::string& pathBytes);

struct FolderEntry
{
    juce::File file;
    bool isFolder = false; // links followed
    bool isLink = false;
};

/** The entries of a folder that the preset library shows: not hidden (a
    name starting with '.'), named in UTF-8. An entry whose name is not
    UTF-8 is left out and logged, once per process. On POSIX systems the
    entry types come straight from the folder listing; only links (and file
    systems that do not say) cost a further call. `folder` must be a File
    made from UTF-8. */
std::vector<FolderEntry> visibleFolderEntries (const juce::File& folder);

/** Logs, once per process, that a name was left out because it is not
    UTF-8. */
void logNameNotUtf8 (const std::string& pathBytes);

} // namespace quorvia
