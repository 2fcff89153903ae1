#pragma once

// A file that appears under its name only when complete: everything is
// written to a hidden sibling in the same folder, renamed over the target
// by commit(), and removed if the render stops first (an error, Ctrl-C).
// Every write, the final sync and the close are checked: a full disk or a
// file-size limit is a failure that names its cause, never a file cut
// short under the target's name.

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace subkarn::render
{
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();
    PendingFile (const PendingFile&) = delete;
    PendingFile& operator= (const PendingFile&) = delete;

    // A stream into the temporary file (a new one each time). It may be
    // handed to a writer that deletes it: what went wrong is kept here.
    // Throws Refusal when the temporary file cannot be created.
    std::unique_ptr<juce::OutputStream> openStream();

    // The whole content at once, closed; throws Refusal when it failed.
    void write (const void* data, size_t size);

    // The first error of any write, sync or close since openStream(), in
    // the system's words ("No space left on device"); empty when none.
    std::string failure() const;

    // Throws Refusal naming the cause when anything failed or the stream
    // is still open; otherwise renames the file into place.
    void commit();

    const juce::File& target() const noexcept { return targetFile; }

    // Deletes every uncommitted temporary file; async-signal-safe.
    static void removeAllFromSignalHandler() noexcept;

    struct Status
    {
        int error = 0; // errno of the first failure
        bool open = false;
    };

private:
    juce::File targetFile;
    std::string temporaryPath;
    std::shared_ptr<Status> status;
    int slot = -1;
    bool committed = false;
};
} // namespace subkarn::render
