/*
 * Checks byte strings for strict UTF-8, turns raw path bytes into text that can be shown, and
 * lists the visible entries of a folder. sequenceLength is the shared step: isUtf8 runs it across
 * the whole text, printableBytes writes each byte it refuses as \xHH, and
 * readableFileNameWithoutExtension reads such a byte as Latin-1. visibleFolderEntries works on the
 * path's bytes, leaves out dot names, and reports a name that is not UTF-8 once per path through
 * logProblemOnce instead of listing it.
 */
#include "services/documents/FileNames.h"

#include "services/documents/Diagnostics.h"

#include <cstdio>
#include <cstring>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace quorvia
{
namespace
{
// The length of the well-formed UTF-8 sequence that starts at bytes[i], or
// 0 when none does.
size_t sequenceLength (const unsigned char* bytes, size_t i, size_t length) noexcept
{
    const unsigned b = bytes[i];
    if (b < 0x80)
        return 1;

    size_t continuation = 0;
    // E0 needs A0..BF to refuse overlong three-byte forms, ED stops at 9F to refuse surrogates, F0
    // starts at 90 to refuse overlong four-byte forms, and F4 stops at 8F to stay within U+10FFFF.
    unsigned low = 0x80, high = 0xbf; // allowed range of the first continuation byte
    // Lone continuation bytes (80..BF), C0 and C1 (always overlong) and F5..FF fall through to the
    // final return 0.
    if (b >= 0xc2 && b <= 0xdf)
        continuation = 1;
    else if (b == 0xe0)
        continuation = 2, low = 0xa0;
    else if ((b >= 0xe1 && b <= 0xec) || b == 0xee || b == 0xef)
        continuation = 2;
    else if (b == 0xed)
        continuation = 2, high = 0x9f;
    else if (b == 0xf0)
        continuation = 3, low = 0x90;
    else if (b >= 0xf1 && b <= 0xf3)
        continuation = 3;
    else if (b == 0xf4)
        continuation = 3, high = 0x8f;
    else
        return 0;

    // Also refuses a sequence cut short by the end of the text: for E2 82 as the last two bytes,
    // length - i is 2, which is not more than 2 continuation bytes. The later indexes then stay in
    // bounds.
    if (length - i <= continuation || bytes[i + 1] < low || bytes[i + 1] > high)
        return 0;
    // Only the first continuation byte has a narrowed range; the rest just need the 10xxxxxx
    // pattern.
    for (size_t k = 2; k <= continuation; ++k)
        if ((bytes[i + k] & 0xc0) != 0x80)
            return 0;
    return continuation + 1;
}
} // namespace

bool isUtf8 (const char* text, size_t length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    for (size_t i = 0; i < length;)
    {
        const auto n = sequenceLength (bytes, i, length);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool isUtf8 (const std::string& bytes) noexcept
{
    return isUtf8 (bytes.data(), bytes.size());
}

std::string printableBytes (const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (const auto n = sequenceLength (bytes, i, text.size()))
        {
            out.append (text, i, n);
            i += n;
            continue;
        }
        char escaped[8];
        // A byte 0xFF becomes the four characters \xFF, which fit in the eight-byte buffer with
        // the terminator.
        std::snprintf (escaped, sizeof (escaped), "\\x%02X", static_cast<unsigned> (bytes[i]));
        out += escaped;
        ++i;
    }
    return out;
}

std::string pathBytes (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    return std::string (path.toRawUTF8(), path.getNumBytesAsUTF8());
}

juce::String readableFileNameWithoutExtension (const juce::File& file)
{
    return readableFileNameWithoutExtension (pathBytes (file));
}

juce::String readableFileNameWithoutExtension (const std::string& path)
{
    // Byte by byte: JUCE's own getFileName steps over a separator that
    // follows a stray lead byte.
    auto name = path;
    if (const auto slash = name.rfind ('/'); slash != std::string::npos)
        name.erase (0, slash + 1);
    // Only the last dot counts: "a.b.qvp" keeps "a.b".
    if (const auto dot = name.rfind ('.'); dot != std::string::npos)
        name.erase (dot); // as JUCE does: ".qvp" has no name

    const auto* bytes = reinterpret_cast<const unsigned char*> (name.data());
    std::string utf8;
    for (size_t i = 0; i < name.size();)
    {
        if (const auto n = sequenceLength (bytes, i, name.size()))
        {
            utf8.append (name, i, n);
            i += n;
            continue;
        }
        // Latin-1: the byte is the code point.
        utf8 += static_cast<char> (0xc0 | (bytes[i] >> 6));
        utf8 += static_cast<char> (0x80 | (bytes[i] & 0x3f));
        ++i;
    }
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

void logNameNotUtf8 (const std::string& path)
{
    logProblemOnce ("name:" + path,
                    "Subkarn left out \"" + juce::String::fromUTF8 (printableBytes (path).c_str())
                        + "\": its name is not UTF-8 text, which Subkarn cannot show. Rename it to use what it holds.");
}

std::vector<FolderEntry> visibleFolderEntries (const juce::File& folder)
{
    std::vector<FolderEntry> entries;
#if ! JUCE_WINDOWS
    auto prefix = pathBytes (folder);
    // Joining is then plain concatenation; a root "/" stays a single slash.
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';

    if (DIR* dir = ::opendir (prefix.c_str()))
    {
        while (const auto* entry = ::readdir (dir))
        {
            // Also keeps out hidden ".saving" temporaries left by an interrupted write.
            if (entry->d_name[0] == '.') // hidden, and "." and ".."
                continue;
            const auto path = prefix + entry->d_name;
            if (! isUtf8 (entry->d_name, std::strlen (entry->d_name)))
            {
                logNameNotUtf8 (path);
                continue;
            }

            FolderEntry child;
            child.file = juce::File (juce::String::fromUTF8 (path.data(), static_cast<int> (path.size())));
            child.isLink = entry->d_type == DT_LNK;
            child.isFolder = entry->d_type == DT_DIR;
            // Some file systems give no type in readdir; lstat fills it in, and on failure `own`
            // stays zeroed, so the entry counts as neither link nor folder.
            if (entry->d_type == DT_UNKNOWN)
            {
                struct stat own = {};
                child.isLink = ::lstat (path.c_str(), &own) == 0 && S_ISLNK (own.st_mode);
                child.isFolder = S_ISDIR (own.st_mode);
            }
            // A link counts as a folder only when its target is one; a dangling link is not a
            // folder.
            if (child.isLink)
            {
                struct stat target = {};
                child.isFolder = ::stat (path.c_str(), &target) == 0 && S_ISDIR (target.st_mode);
            }
            entries.push_back (std::move (child));
        }
        ::closedir (dir);
    }
#else
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        entries.push_back ({ entry.getFile(), entry.isDirectory(), entry.getFile().isSymbolicLink() });
#endif
    return entries;
}

} // namespace quorvia
