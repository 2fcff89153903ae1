#include "services/documents/DocumentFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvia
{
namespace
{
bool startsWith (const char* text, size_t length, size_t position, const char* prefix)
{
    const auto prefixLength = std::strlen (prefix);
    return length - position >= prefixLength && std::memcmp (text + position, prefix, prefixLength) == 0;
}

// Skips past the next occurrence of the terminator; false when there is none.
bool skipPast (const char* text, size_t length, size_t& position, const char* terminator)
{
    const auto terminatorLength = std::strlen (terminator);
    for (; position + terminatorLength <= length; ++position)
    {
        if (std::memcmp (text + position, terminator, terminatorLength) == 0)
        {
            position += terminatorLength;
            return true;
        }
    }
    return false;
}

// Well-formed UTF-8 in the strict sense: no overlong forms (JUCE decodes
// C0 BC as '<', which a byte-wise pass would not see), no surrogates, nothing
// past U+10FFFF. Control characters other than tab, line feed and carriage
// return are refused as well; our writer escapes them.
bool isStrictUtf8Text (const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned b = bytes[i];
        if (b < 0x80)
        {
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return false;
            ++i;
            continue;
        }

        size_t continuation = 0;
        unsigned low = 0x80, high = 0xbf; // allowed range of the first continuation byte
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
            return false;

        if (length - i <= continuation)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= continuation; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += continuation + 1;
    }
    return true;
}

// Looser than XML's own rule on purpose: the older settings tag begins with
// a digit, and JUCE reads such names.
bool isNameStart (char c)
{
    const auto u = static_cast<unsigned char> (c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
           || u == '_' || u == ':' || u == '.' || u == '-' || u >= 0x80;
}

bool isDigit (char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// An entity reference at text[position] ('&'): one of the five predefined
// ones or a character reference to a real character, always closed by ';'.
// Advances past it; false for anything else.
bool skipEntity (const char* text, size_t length, size_t& position)
{
    for (auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
    {
        if (startsWith (text, length, position, name))
        {
            position += std::strlen (name);
            return true;
        }
    }

    if (! startsWith (text, length, position, "&#"))
        return false;

    auto i = position + 2;
    const bool hex = i < length && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;

    long value = 0;
    int digits = 0;
    for (; i < length && isDigit (text[i], hex); ++i)
    {
        if (++digits > 8)
            return false;
        const char c = text[i];
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
    }

    if (digits == 0 || i >= length || text[i] != ';' || value == 0 || value > 0x10ffff
        || (value >= 0xd800 && value <= 0xdfff))
        return false;

    position = i + 1;
    return true;
}

// A pass over the raw text, building nothing, that admits only the plain
// XML our own documents use: an optional declaration at the start, elements
// with quoted attributes, text, comments and simple entity references.
// JUCE's parser is written for trusted input: it loops forever on a
// processing instruction followed by text, reads past the end on an
// unterminated character reference, expands DOCTYPE entities without bound
// and recurses once per nesting level. None of that reaches it.
bool isPlainXml (const char* text, size_t length, int maxDepth)
{
    int depth = 0;
    bool seenElement = false;
    size_t i = 0;

    while (i < length)
    {
        const char c = text[i];
        if (c == '&')
        {
            if (! skipEntity (text, length, i))
                return false;
            continue;
        }
        if (c != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, length, i, "<!--"))
        {
            i += 4;
            if (! skipPast (text, length, i, "-->"))
                return false;
            continue;
        }

        if (startsWith (text, length, i, "<?"))
        {
            // Only the declaration, only before the document element.
            if (seenElement || ! startsWith (text, length, i, "<?xml "))
                return false;
            i += 2;
            if (! skipPast (text, length, i, "?>"))
                return false;
            continue;
        }

        const bool closing = startsWith (text, length, i, "</");
        i += closing ? 2 : 1;
        if (i >= length || ! isNameStart (text[i]))
            return false; // also DOCTYPE, CDATA and every other "<!"
        seenElement = true;

        char quote = 0;
        char previous = 0;
        for (; i < length; ++i)
        {
            const char t = text[i];
            if (quote != 0)
            {
                if (t == quote)
                    quote = 0;
                else if (t == '<')
                    return false;
                else if (t == '&')
                {
                    if (! skipEntity (text, length, i))
                        return false;
                    --i; // the loop's step moves past the entity's ';'
                }
            }
            else if (t == '"' || t == '\'')
            {
                quote = t;
            }
            else if (t == '>')
            {
                break;
            }
            else if (t == '<' || t == '&')
            {
                return false;
            }
            previous = t;
        }
        if (i >= length)
            return false; // unterminated tag
        ++i;

        if (closing)
        {
            if (--depth < 0)
                return false;
        }
        else if (previous != '/' && ++depth > maxDepth)
        {
            return false;
        }
    }

    return seenElement && depth == 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXml (const void* data, size_t size, const DocumentLimits& limits)
{
    if (data == nullptr || size == 0 || size > limits.maxBytes)
        return {};

    auto* text = static_cast<const char*> (data);
    if (std::memchr (text, 0, size) != nullptr)
        return {};

    if (size >= 3 && static_cast<unsigned char> (text[0]) == 0xef
        && static_cast<unsigned char> (text[1]) == 0xbb && static_cast<unsigned char> (text[2]) == 0xbf)
    {
        text += 3;
        size -= 3;
    }

    if (! isStrictUtf8Text (text, size))
        return {};

    if (! isPlainXml (text, size, limits.maxDepth))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (size)));
}

bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file, size_t maxBytes)
{
#if ! JUCE_WINDOWS
    // Everything through one descriptor: the file may be replaced by a
    // writer at any moment, and asking its path again (for its size, say,
    // as JUCE's stream does) could mix the old file with the new one and cut
    // the document short. Non-blocking, so that a FIFO put in its place
    // cannot hang the open; fstat then refuses it.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);

    if (fd < 0)
        return std::nullopt;

    struct stat info = {};
    std::optional<juce::MemoryBlock> result;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
        && static_cast<juce::uint64> (info.st_size) <= maxBytes)
    {
        juce::MemoryBlock block;
        char buffer[8192];

        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));

            if (got < 0 && errno == EINTR)
                continue;

            if (got == 0)
            {
                result = std::move (block);
                break;
            }

            // An error, or the file grew past the limit since fstat.
            if (got < 0 || block.getSize() + static_cast<size_t> (got) > maxBytes)
                break;

            block.append (buffer, static_cast<size_t> (got));
        }
    }

    ::close (fd);
    return result;
#else
    if (! isRegularFile (file) || file.getSize() > static_cast<juce::int64> (maxBytes))
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock block;
    const auto read = in.readIntoMemoryBlock (block, static_cast<ssize_t> (maxBytes + 1));
    if (read > maxBytes)
        return std::nullopt;
    return block;
#endif
}

std::unique_ptr<juce::XmlElement> readBoundedXmlFile (const juce::File& file, const DocumentLimits& limits)
{
    const auto bytes = readSmallFile (file, limits.maxBytes);
    if (! bytes.has_value())
        return {};
    return parseBoundedXml (bytes->getData(), bytes->getSize(), limits);
}

bool writeDocumentReplacing (const juce::XmlElement& document, const juce::File& target)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    return replaceFileAtomically (target, text.getData(), text.getDataSize());
}

#if ! JUCE_WINDOWS
namespace
{
// Hidden, and without a document extension, so that one left behind by a
// crash never shows up as a preset. The process id keeps writers in
// different processes apart, the random part writers within one; the
// exclusive creation settles whatever is left.
juce::File temporarySibling (const juce::File& target)
{
    static std::atomic<juce::uint32> sequence { 0 };
    const auto seed = static_cast<juce::uint64> (juce::Time::getHighResolutionTicks())
                      ^ (static_cast<juce::uint64> (sequence.fetch_add (1)) << 32)
                      ^ static_cast<juce::uint64> (::getpid());
    juce::Random random (static_cast<juce::int64> (seed));
    const auto unique = juce::String (static_cast<int> (::getpid())) + "-"
                        + juce::String::toHexString (random.nextInt64());
    return target.getSiblingFile ("." + target.getFileName() + "." + unique + ".saving");
}

bool writeAll (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false; // a full disk, a file size limit, an I/O error

        bytes += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

// Makes the rename itself durable. A failure here cannot be undone and the
// new document is already in place, so it is not reported.
void syncFolder (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

// A symbolic link is written through to the file it names: renaming over
// the link would turn it into a regular file and leave its target's text
// old. A link whose target is missing names the file to create.
static juce::File writeDestination (const juce::File& target)
{
    struct stat info = {};
    if (::lstat (target.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
        return target;

    if (char* resolved = ::realpath (target.getFullPathName().toRawUTF8(), nullptr))
    {
        const juce::File file { juce::String (juce::CharPointer_UTF8 (resolved)) };
        ::free (resolved);
        return file;
    }
    return target.getLinkedTarget();
}

bool replaceFileAtomically (const juce::File& requested, const void* data, size_t size)
{
    if (requested == juce::File() || requested.isDirectory() || (data == nullptr && size > 0))
        return false;

    const auto target = writeDestination (requested);
    if (target.isDirectory())
        return false;

    // The replacement keeps the permissions of the file it replaces (a
    // private 0600 document stays private).
    struct stat existing = {};
    const bool keepMode = ::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode);

    constexpr int attempts = 16;

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto temporary = temporarySibling (target);
        const auto temporaryPath = temporary.getFullPathName();
        const auto fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue; // someone holds that name: draw another

            return false; // no folder, no permission
        }

        const bool written = (! keepMode || ::fchmod (fd, existing.st_mode & 07777) == 0)
                             && writeAll (fd, data, size) && ::fsync (fd) == 0;
        const bool closed = ::close (fd) == 0;

        if (written && closed && ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        {
            syncFolder (target.getParentDirectory());
            return true;
        }

        ::unlink (temporaryPath.toRawUTF8());
        return false;
    }

    return false;
}
#else
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory() || (data == nullptr && size > 0))
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
#endif

juce::File fileFromStoredPath (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    return juce::File (path);
}

juce::File childOfStoredFolder (const juce::String& folderPath, const juce::String& name)
{
    const auto folder = fileFromStoredPath (folderPath);
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}

} // namespace quorvia
