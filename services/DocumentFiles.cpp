#include "services/DocumentFiles.h"

#include <cstring>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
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

// A cheap pass over the raw text that finds how deeply elements nest, without
// building anything. Quotes inside tags are honoured so that a "/>" inside an
// attribute value cannot hide an open element. DOCTYPE is refused outright.
bool nestingWithinLimit (const char* text, size_t length, int maxDepth)
{
    int depth = 0;
    size_t i = 0;
    while (i < length)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, length, i, "<!--"))
        {
            i += 4;
            if (! skipPast (text, length, i, "-->"))
                return true; // unterminated: the parser will refuse it
            continue;
        }
        if (startsWith (text, length, i, "<![CDATA["))
        {
            i += 9;
            if (! skipPast (text, length, i, "]]>"))
                return true;
            continue;
        }
        if (startsWith (text, length, i, "<!"))
            return false; // DOCTYPE and other declarations
        if (startsWith (text, length, i, "<?"))
        {
            i += 2;
            if (! skipPast (text, length, i, "?>"))
                return true;
            continue;
        }

        const bool closing = startsWith (text, length, i, "</");
        char quote = 0;
        char previous = 0;
        ++i;
        for (; i < length; ++i)
        {
            const char c = text[i];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
            previous = c;
        }
        ++i;

        if (closing)
            --depth;
        else if (previous != '/' && ++depth > maxDepth)
            return false;
    }
    return true;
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

    if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return {};

    if (! nestingWithinLimit (text, size, limits.maxDepth))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (size)));
}

bool isRegularFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.existsAsFile();
   #else
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #endif
}

std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file, size_t maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > static_cast<juce::int64> (maxBytes))
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    // The file may have grown since its size was taken: read one byte more
    // than allowed so that growth past the limit is noticed.
    juce::MemoryBlock block;
    const auto read = in.readIntoMemoryBlock (block, static_cast<ssize_t> (maxBytes + 1));
    if (read > maxBytes)
        return std::nullopt;
    return block;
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
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());

    // Not XmlElement::writeTo (File): it uses a temporary file too, but a
    // short write (a nearly full disk, a file size limit) goes unnoticed by
    // FileOutputStream, and the truncated temporary would then replace the
    // good file. The temporary is hidden and has no document extension, so
    // one left behind by a crash never shows up as a preset.
    const auto temporaryFile = target.getSiblingFile ("." + target.getFileName() + ".saving")
                                   .getNonexistentSibling (false);
    juce::TemporaryFile temporary (target, temporaryFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;
        out.write (text.getData(), text.getDataSize());
        out.flush(); // also syncs the file to disk on POSIX
        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (text.getDataSize()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

juce::File fileFromStoredPath (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    return juce::File (path);
}

} // namespace quorvia
