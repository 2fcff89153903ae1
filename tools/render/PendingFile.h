#pragma once

// A file that appears under its name only when complete: everything is
// written to a hidden sibling in the same folder, renamed over the target
// by commit(), and removed if the render stops first (an error, Ctrl-C).

#include <juce_core/juce_core.h>

#include <memory>

namespace subkarn::render
{
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();
    PendingFile (const PendingFile&) = delete;
    PendingFile& operator= (const PendingFile&) = delete;

    // Throws Refusal when the temporary file cannot be created.
    std::unique_ptr<juce::FileOutputStream> openStream();
    void write (const void* data, size_t size);
    void commit();

    const juce::File& target() const noexcept { return targetFile; }

    // Deletes every uncommitted temporary file; async-signal-safe.
    static void removeAllFromSignalHandler() noexcept;

private:
    juce::File targetFile, temporaryFile;
    int slot = -1;
    bool committed = false;
};
} // namespace subkarn::render
