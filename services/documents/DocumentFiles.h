#pragma once

// Reading and writing the small XML documents the plug-in keeps on disk
// (settings document, preset files). Everything read from disk is treated
// as untrusted: a file named like one of our documents may be huge, binary,
// a device or a FIFO, or crafted to make JUCE's recursive XML parser run out
// of stack, so it is screened before the parser ever sees it.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace quorvia
{

struct DocumentLimits
{
    size_t maxBytes = 64 * 1024;
    int maxDepth = 16; // element nesting
};

/** Parses bytes as one XML document. Null when the bytes exceed the size
    limit, contain a zero byte, are not UTF-8 (an optional UTF-8 byte order
    mark is allowed), use more of XML than our documents do (DOCTYPE, CDATA,
    processing instructions other than the leading declaration, entities
    other than the predefined ones and character references), are not
    balanced, nest elements deeper than the limit or do not parse. */
std::unique_ptr<juce::XmlElement> parseBoundedXml (const void* data, size_t size, const DocumentLimits& limits);

/** True for an ordinary file (after following links): not a folder, device,
    socket or FIFO, whose opening could block. */
bool isRegularFile (const juce::File& file);

/** The whole content of an ordinary file of at most maxBytes; nothing when
    the file is missing, not ordinary, too large or unreadable. */
std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file, size_t maxBytes);

/** Reads and parses a document file within the limits; null otherwise. */
std::unique_ptr<juce::XmlElement> readBoundedXmlFile (const juce::File& file, const DocumentLimits& limits);

/** Writes the element in JUCE's default XML text format through
    replaceFileAtomically. False (and why, when asked) when anything
    failed. */
bool writeDocumentReplacing (const juce::XmlElement& document, const juce::File& target, juce::String* whyNot = nullptr);

/** Replaces the target's content in one step. The bytes go to a hidden
    temporary file beside the target whose name is unique to this writer
    (process id and a random part) and which is created exclusively, so two
    writers - two hosts, or plug-ins in separate processes - never share or
    append to one. It is written in full, synced to disk and then renamed
    over the target, which is never deleted first: a reader sees either the
    previous or the new complete file, never a missing or partial one.

    A symbolic link is written through to the file at the end of its chain
    (created when missing); a link in the chain is never replaced. The
    path is used as the bytes it holds, so a folder whose name is not UTF-8
    works too.

    False (and the target untouched, the temporary removed) when any step
    failed; whyNot then says which, in words for the user: the folder is
    missing, the disk is full, the links go round in a circle. */
bool replaceFileAtomically (const juce::File& target, const void* data, size_t size, juce::String* whyNot = nullptr);

/** A File for a stored path string, or an invalid File for a path that is
    empty or not absolute (JUCE would resolve it against the working
    folder). */
juce::File fileFromStoredPath (const juce::String& path);

/** The file called name inside the folder at a stored path, joined as files
    whether or not the stored path ends in a separator; an invalid File when
    the folder path is empty or not absolute. */
juce::File childOfStoredFolder (const juce::String& folderPath, const juce::String& name);

} // namespace quorvia
