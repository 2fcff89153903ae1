#include "tools/render/PendingFile.h"

#include "tools/render/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace subkarn::render
{
namespace
{
// Paths a signal handler may unlink, kept in plain storage it can read.
constexpr int maxPending = 4;
char pendingPaths[maxPending][PATH_MAX];
volatile int pendingUsed[maxPending];

// An unbuffered file would cost a system call per block (the writers write
// what each block gives them); this much is gathered first.
constexpr size_t bufferBytes = 1 << 16;

// Writes to a descriptor and keeps the first error in the shared status,
// which outlives the stream: the audio writers own and delete their
// stream, and JUCE's own file stream forgets a failed flush at its end.
class CheckedFileStream final : public juce::OutputStream
{
public:
    CheckedFileStream (int fdToUse, std::shared_ptr<PendingFile::Status> statusToUse)
        : fd (fdToUse), status (std::move (statusToUse))
    {
        buffer.reserve (bufferBytes);
        status->open = true;
    }

    ~CheckedFileStream() override
    {
        drain();
        // Errors the file system reports only when the data reaches the
        // disk (quotas, network file systems) come from the sync.
        if (::fsync (fd) != 0)
            note (errno);
        if (::close (fd) != 0)
            note (errno);
        status->open = false;
    }

    void flush() override { drain(); }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! drain())
            return false;
        if (::lseek (fd, static_cast<off_t> (newPosition), SEEK_SET) < 0)
        {
            note (errno);
            return false;
        }
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t size) override
    {
        if (status->error != 0)
            return false;
        if (buffer.size() + size > bufferBytes && ! drain())
            return false;
        position += static_cast<juce::int64> (size);
        if (size >= bufferBytes)
            return writeAll (static_cast<const char*> (data), size);
        const auto* bytes = static_cast<const char*> (data);
        buffer.insert (buffer.end(), bytes, bytes + size);
        return true;
    }

private:
    void note (int error) noexcept
    {
        if (status->error == 0)
            status->error = error != 0 ? error : EIO;
    }

    bool drain()
    {
        const bool ok = writeAll (buffer.data(), buffer.size());
        buffer.clear();
        return ok;
    }

    bool writeAll (const char* bytes, size_t size)
    {
        while (size > 0 && status->error == 0)
        {
            const auto written = ::write (fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                note (written < 0 ? errno : ENOSPC);
                break;
            }
            bytes += written;
            size -= static_cast<size_t> (written);
        }
        return status->error == 0;
    }

    const int fd;
    const std::shared_ptr<PendingFile::Status> status;
    std::vector<char> buffer;
    juce::int64 position = 0;
};
} // namespace

PendingFile::PendingFile (const juce::File& target)
    : targetFile (target),
      temporaryPath (target.getSiblingFile ("." + target.getFileName() + ".part-" + juce::String (static_cast<int> (::getpid())))
                         .getFullPathName()
                         .toStdString()),
      status (std::make_shared<Status>())
{
    for (int i = 0; i < maxPending; ++i)
        if (pendingUsed[i] == 0 && temporaryPath.size() < sizeof (pendingPaths[i]))
        {
            std::strcpy (pendingPaths[i], temporaryPath.c_str());
            pendingUsed[i] = 1;
            slot = i;
            break;
        }
}

PendingFile::~PendingFile()
{
    if (slot >= 0)
        pendingUsed[slot] = 0;
    if (! committed)
        ::unlink (temporaryPath.c_str());
}

std::unique_ptr<juce::OutputStream> PendingFile::openStream()
{
    *status = {};
    const auto fd = ::open (temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Refusal ("cannot write in " + targetFile.getParentDirectory().getFullPathName().toStdString() + ": "
                       + std::strerror (errno));
    return std::make_unique<CheckedFileStream> (fd, status);
}

void PendingFile::write (const void* data, size_t size)
{
    openStream()->write (data, size); // the stream is closed, and checked, right here
    if (status->error != 0)
        throw Refusal ("cannot write " + targetFile.getFullPathName().toStdString() + ": " + failure());
}

std::string PendingFile::failure() const
{
    return status->error != 0 ? std::strerror (status->error) : std::string();
}

void PendingFile::commit()
{
    const auto name = targetFile.getFullPathName().toStdString();
    if (status->open)
        throw Refusal ("cannot write " + name + ": the file is still being written");
    if (status->error != 0)
        throw Refusal ("cannot write " + name + ": " + failure());
    if (::rename (temporaryPath.c_str(), name.c_str()) != 0)
        throw Refusal ("cannot write " + name + ": " + std::strerror (errno));
    committed = true;
}

void PendingFile::removeAllFromSignalHandler() noexcept
{
    for (int i = 0; i < maxPending; ++i)
        if (pendingUsed[i] != 0)
            ::unlink (pendingPaths[i]);
}
} // namespace subkarn::render
