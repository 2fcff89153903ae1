// Folder and file names come from the system as bytes: whatever a zip
// archive, a sync client or another user made. Only names found to be
// UTF-8 may become JUCE Strings and Files; everything else is shown
// escaped or read as Latin-1. These must hold for any bytes:
// - what is shown is UTF-8, and equals the name exactly when it is UTF-8;
// - a name found to be UTF-8 survives a JUCE String unchanged, and walking
//   up from a File made of it ends at the root within its depth (the
//   endless walk from a name that was not UTF-8 took hosts down);
// - the readable name of a path is UTF-8.

#include "services/documents/FileNames.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Paths hold no zero byte.
    std::string name (reinterpret_cast<const char*> (data), size);
    name = name.substr (0, name.find ('\0'));

    const bool utf8 = quorvia::isUtf8 (name);
    const auto shown = quorvia::printableBytes (name);
    if (! quorvia::isUtf8 (shown) || (shown == name) != utf8)
        __builtin_trap();

    if (! quorvia::isUtf8 (quorvia::readableFileNameWithoutExtension ("/tmp/" + name).toStdString()))
        __builtin_trap();

    if (utf8)
    {
        const auto text = juce::String::fromUTF8 (name.data(), static_cast<int> (name.size()));
        if (std::string (text.toRawUTF8(), text.getNumBytesAsUTF8()) != name)
            __builtin_trap();

        const juce::File file ("/tmp/" + text);
        auto steps = 0;
        size_t separators = 2;
        for (auto c : name)
            separators += (c == '/' || c == '\\') ? 1 : 0;
        for (auto f = file; f != f.getParentDirectory(); f = f.getParentDirectory())
            if (static_cast<size_t> (++steps) > separators)
                __builtin_trap();
    }
    return 0;
}
