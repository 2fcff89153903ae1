/*
 * Serves the pictures, the SVG logo and the three typefaces from data compiled into the plug-in.
 * picture() decodes each picture from its pixel file on first request and keeps it in a
 * function-local static, so later calls return the same image. decodeAllPictures fills every
 * static at once, spreading the work over threads, and then sets a flag. PictureWarmUp checks that
 * flag so it starts no thread once everything is ready. Typefaces are made once in the same way,
 * while the logo is parsed afresh on each call.
 */
#include "resources/SubkarnAssets.h"

#include "resources/PixelFile.h"

#include "SubkarnArtData.h"
#include "SubkarnFontData.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace subkarn::assets
{
namespace
{
// Set only at the end of decodeAllPictures, after every worker has joined.
std::atomic<bool> allPicturesDecoded { false };

struct Bytes
{
    const unsigned char* data;
    std::size_t size;
};

// Maps a picture to its embedded bytes. A value outside the enum gets null and zero, which
// readPixelFile turns into an invalid Image.
Bytes bytesOf (Picture p)
{
    switch (p)
    {
        case Picture::backdrop: return { data::backdrop, data::backdropSize };
        case Picture::pedal: return { data::pedal, data::pedalSize };
        case Picture::knobOct1: return { data::knobOct1, data::knobOct1Size };
        case Picture::knobOct2: return { data::knobOct2, data::knobOct2Size };
        case Picture::knobDry: return { data::knobDry, data::knobDrySize };
        case Picture::led: return { data::led, data::ledSize };
        case Picture::footswitchUp: return { data::footswitchUp, data::footswitchUpSize };
        case Picture::footswitchDown: return { data::footswitchDown, data::footswitchDownSize };
        case Picture::plateSquare1: return { data::plateSquare1, data::plateSquare1Size };
        case Picture::plateSquare2: return { data::plateSquare2, data::plateSquare2Size };
        case Picture::plateFiltEnv: return { data::plateFiltEnv, data::plateFiltEnvSize };
        case Picture::plateDrive: return { data::plateDrive, data::plateDriveSize };
        case Picture::aboutLogo: return { data::aboutLogo, data::aboutLogoSize };
    }
    return { nullptr, 0 };
}

// One function-local static per picture: decoded on first use, thread-safe,
// and built after JUCE's leak counters for Image, so those outlive it at exit.
template <Picture p>
juce::Image decodedOnce()
{
    // Decoding runs inside the static's initialiser, so a picture that fails to decode stays
    // invalid for the rest of the process and is never retried.
    static const juce::Image image = [] {
        const auto bytes = bytesOf (p);
        return readPixelFile (bytes.data, bytes.size);
    }();
    return image;
}

juce::Typeface::Ptr makeFace (const unsigned char* data, std::size_t size)
{
    return juce::Typeface::createSystemTypefaceFor (data, size);
}
} // namespace

// The switch turns the run-time value into a template argument, which gives each picture its own
// static.
juce::Image picture (Picture p)
{
    switch (p)
    {
        case Picture::backdrop: return decodedOnce<Picture::backdrop>();
        case Picture::pedal: return decodedOnce<Picture::pedal>();
        case Picture::knobOct1: return decodedOnce<Picture::knobOct1>();
        case Picture::knobOct2: return decodedOnce<Picture::knobOct2>();
        case Picture::knobDry: return decodedOnce<Picture::knobDry>();
        case Picture::led: return decodedOnce<Picture::led>();
        case Picture::footswitchUp: return decodedOnce<Picture::footswitchUp>();
        case Picture::footswitchDown: return decodedOnce<Picture::footswitchDown>();
        case Picture::plateSquare1: return decodedOnce<Picture::plateSquare1>();
        case Picture::plateSquare2: return decodedOnce<Picture::plateSquare2>();
        case Picture::plateFiltEnv: return decodedOnce<Picture::plateFiltEnv>();
        case Picture::plateDrive: return decodedOnce<Picture::plateDrive>();
        case Picture::aboutLogo: return decodedOnce<Picture::aboutLogo>();
    }
    return {};
}

void decodeAllPictures()
{
    // Function-local statics are initialised once even when threads race
    // for them, so the workers and the caller may ask for the same picture.
    static const bool done = [] {
        std::vector<std::thread> workers;
        // Four pictures each get a worker thread while the calling thread decodes the other nine,
        // so the wait is roughly the slowest share rather than the sum.
        for (auto p : { Picture::knobOct1, Picture::knobOct2, Picture::knobDry, Picture::pedal })
            workers.emplace_back ([p] { picture (p); });
        for (auto p : { Picture::backdrop, Picture::led, Picture::footswitchUp, Picture::footswitchDown,
                        Picture::plateSquare1, Picture::plateSquare2, Picture::plateFiltEnv, Picture::plateDrive,
                        Picture::aboutLogo })
            picture (p);
        for (auto& w : workers)
            w.join();
        // Stored only after the joins, so a true value means every picture's static is already
        // initialised.
        allPicturesDecoded.store (true);
        // Because the whole body is a static initialiser, a second caller waits for the first to
        // finish and then returns at once.
        return true;
    }();
    juce::ignoreUnused (done);
}

namespace
{
bool aDisplayIsNamed()
{
    // Checks the X11 and Wayland variables; a set but empty value does not count.
    for (const auto* name : { "DISPLAY", "WAYLAND_DISPLAY" })
        if (const auto* value = std::getenv (name); value != nullptr && *value != 0)
            return true;
    return false;
}
} // namespace

PictureWarmUp::PictureWarmUp()
{
    // With no display named, for example in a headless render, no thread starts, and pictures are
    // decoded only when something asks for them.
    if (! allPicturesDecoded.load() && aDisplayIsNamed())
        worker = std::thread ([] { decodeAllPictures(); });
}

PictureWarmUp::~PictureWarmUp()
{
    // Joins rather than detaches, so destruction blocks until the decoding has finished.
    if (worker.joinable())
        worker.join();
}

std::unique_ptr<juce::Drawable> logo()
{
    // The SVG bytes are read as UTF-8 with an explicit length, so they need no terminating zero.
    const auto svg = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (data::logo), static_cast<int> (data::logoSize)));
    // parseXML gives null for malformed text, and then no drawable is made.
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}

// Typefaces: function-local statics for the same reasons as the pictures.
juce::Typeface::Ptr regularFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::regularFont, data::regularFontSize);
    return face;
}

juce::Typeface::Ptr boldFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::boldFont, data::boldFontSize);
    return face;
}

juce::Typeface::Ptr iconFace()
{
    static const juce::Typeface::Ptr face = makeFace (data::iconFont, data::iconFontSize);
    return face;
}
} // namespace subkarn::assets
