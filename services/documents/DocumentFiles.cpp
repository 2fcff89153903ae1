#include "services/documents/DocumentFiles.h"

#include "services/documents/FileNames.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Well-formed UTF-8 in the strict sense (JUCE decodes the overlong C0 BC
// as '<', which a byte-wise pass would not see). Control characters other
// than tab, line feed and carriage return are refused as well; our writer
// escapes them.
bool isStrictUtf8Text (const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        const auto b = static_cast<unsigned char> (text[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return false;
    }
    return isUtf8 (text, length);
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

bool writeDocumentReplacing (const juce::XmlElement& document, const juce::File& target, juce::String* whyNot)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());
    return replaceFileAtomically (target, text.getData(), text.getDataSize(), whyNot);
}

#if ! JUCE_WINDOWS
namespace
{
// The whole write works on the path's bytes, never on JUCE's idea of its
// parent: a folder whose name is not UTF-8 still gets its file.
juce::String shown (const std::string& path)
{
    return "\"" + juce::String::fromUTF8 (printableBytes (path).c_str()) + "\"";
}

juce::String systemError (int error)
{
    return juce::String::fromUTF8 (std::strerror (error));
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Hidden, and without a document extension, so that one left behind by a
// crash never shows up as a preset. The process id keeps writers in
// different processes apart, the random part writers within one; the
// exclusive creation settles whatever is left. A long name is shortened
// (at a character's start) so that the temporary name stays within the
// file system's limit where the target's own name fits.
std::string temporarySibling (const std::string& target)
{
    static std::atomic<juce::uint32> sequence { 0 };
    const auto seed = static_cast<juce::uint64> (juce::Time::getHighResolutionTicks())
                      ^ (static_cast<juce::uint64> (sequence.fetch_add (1)) << 32)
                      ^ static_cast<juce::uint64> (::getpid());
    juce::Random random (static_cast<juce::int64> (seed));
    const auto unique = std::to_string (static_cast<int> (::getpid())) + "-"
                        + juce::String::toHexString (random.nextInt64()).toStdString();

    auto name = nameOf (target);
    constexpr size_t keptNameBytes = 64;
    if (name.size() > keptNameBytes)
    {
        auto cut = keptNameBytes;
        while (cut > 0 && (static_cast<unsigned char> (name[cut]) & 0xc0) == 0x80)
            --cut;
        name.resize (cut);
    }
    const auto folder = folderOf (target);
    return (folder == "/" ? folder : folder + "/") + "." + name + "." + unique + ".saving";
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
        {
            if (written == 0)
                errno = ENOSPC;
            return false; // a full disk, a file size limit, an I/O error
        }

        bytes += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

// Makes the rename itself durable. A failure here cannot be undone and the
// new document is already in place, so it is not reported.
void syncFolder (const std::string& folder)
{
    const auto fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

// Where a write to `path` must go: a symbolic link is written through to
// the file at the end of its chain (renaming over a link would turn it into
// a plain file and leave its target's text old), and a chain whose last
// file is missing names the file to create. Each link is read by hand, so
// that a link in the middle of the chain is never mistaken for the end.
bool writeDestination (const std::string& requested, std::string& destination, juce::String& whyNot)
{
    // The kernel's own limit on links followed in one path.
    constexpr int maxLinks = 40;
    destination = requested;

    for (int followed = 0;; ++followed)
    {
        struct stat info = {};
        if (::lstat (destination.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return true; // the end: a file, a folder, or nothing yet

        if (followed == maxLinks)
        {
            whyNot = "the link " + shown (requested) + " goes round in a circle or through more than "
                     + juce::String (maxLinks) + " links";
            return false;
        }

        std::string target (static_cast<size_t> (info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        for (;;)
        {
            const auto length = ::readlink (destination.c_str(), target.data(), target.size());
            if (length < 0)
            {
                whyNot = "cannot read the link " + shown (destination) + ": " + systemError (errno);
                return false;
            }
            if (static_cast<size_t> (length) < target.size())
            {
                target.resize (static_cast<size_t> (length));
                break;
            }
            target.resize (target.size() * 2); // it grew since lstat
        }

        if (target.empty())
        {
            whyNot = "the link " + shown (destination) + " is empty";
            return false;
        }
        const auto folder = folderOf (destination);
        destination = target.front() == '/' ? target : (folder == "/" ? folder : folder + "/") + target;
    }
}
} // namespace

bool replaceFileAtomically (const juce::File& requested, const void* data, size_t size, juce::String* whyNot)
{
    juce::String why;
    const auto result = [&] (bool ok) {
        if (! ok && whyNot != nullptr)
            *whyNot = why;
        return ok;
    };

    if (requested == juce::File() || (data == nullptr && size > 0))
    {
        why = "no file was named";
        return result (false);
    }

    std::string target;
    if (! writeDestination (pathBytes (requested), target, why))
        return result (false);

    // The replacement keeps the permissions of the file it replaces (a
    // private 0600 document stays private).
    struct stat existing = {};
    const bool exists = ::stat (target.c_str(), &existing) == 0;
    if (exists && S_ISDIR (existing.st_mode))
    {
        why = shown (target) + " is a folder";
        return result (false);
    }
    const bool keepMode = exists && S_ISREG (existing.st_mode);
    const auto folder = folderOf (target);

    constexpr int attempts = 16;

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto temporary = temporarySibling (target);
        const auto fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            const auto error = errno;
            if (error == EEXIST)
                continue; // someone holds that name: draw another

            why = error == ENOENT ? "the folder " + shown (folder) + " does not exist"
                                  : "cannot create a file in " + shown (folder) + ": " + systemError (error);
            return result (false);
        }

        bool written = (! keepMode || ::fchmod (fd, existing.st_mode & 07777) == 0) && writeAll (fd, data, size)
                       && ::fsync (fd) == 0;
        auto error = written ? 0 : errno;
        if (::close (fd) != 0 && written)
        {
            written = false;
            error = errno;
        }

        if (written && ::rename (temporary.c_str(), target.c_str()) == 0)
        {
            syncFolder (folder);
            return result (true);
        }

        if (written)
        {
            error = errno;
            why = "cannot put the new file in place of " + shown (target) + ": " + systemError (error);
        }
        else
        {
            why = "writing " + shown (target) + " failed: " + systemError (error);
        }
        ::unlink (temporary.c_str());
        return result (false);
    }

    why = "no temporary file could be made beside " + shown (target);
    return result (false);
}
#else
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size, juce::String* whyNot)
{
    const auto fail = [whyNot] (const juce::String& why) {
        if (whyNot != nullptr)
            *whyNot = why;
        return false;
    };
    if (target == juce::File() || target.isDirectory() || (data == nullptr && size > 0))
        return fail ("no file was named, or it is a folder");

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (data, size))
            return fail (out.getStatus().getErrorMessage());
        out.flush();
        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
        return fail ("the file was cut short");

    return temporary.overwriteTargetFileWithTemporary() || fail ("cannot put the new file in place");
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
