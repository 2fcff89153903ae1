#include "tools/render/PendingFile.h"

#include "tools/render/CommandLine.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace subkarn::render
{
namespace
{
// Paths a signal handler may unlink, kept in plain storage it can read.
constexpr int maxPending = 4;
char pendingPaths[maxPending][PATH_MAX];
volatile int pendingUsed[maxPending];
} // namespace

PendingFile::PendingFile (const juce::File& target)
    : targetFile (target),
      temporaryFile (target.getSiblingFile ("." + target.getFileName() + ".part-" + juce::String (static_cast<int> (::getpid()))))
{
    const auto path = temporaryFile.getFullPathName();
    for (int i = 0; i < maxPending; ++i)
        if (pendingUsed[i] == 0 && static_cast<size_t> (path.getNumBytesAsUTF8()) < sizeof (pendingPaths[i]))
        {
            std::strcpy (pendingPaths[i], path.toRawUTF8());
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
        temporaryFile.deleteFile();
}

std::unique_ptr<juce::FileOutputStream> PendingFile::openStream()
{
    temporaryFile.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (temporaryFile);
    if (stream->failedToOpen())
        throw Refusal ("cannot write in " + targetFile.getParentDirectory().getFullPathName().toStdString() + ": "
                       + stream->getStatus().getErrorMessage().toStdString());
    return stream;
}

void PendingFile::write (const void* data, size_t size)
{
    auto stream = openStream();
    if (! stream->write (data, size) || (stream->flush(), stream->getStatus().failed()))
        throw Refusal ("cannot write " + targetFile.getFullPathName().toStdString());
}

void PendingFile::commit()
{
    if (! temporaryFile.moveFileTo (targetFile))
        throw Refusal ("cannot write " + targetFile.getFullPathName().toStdString());
    committed = true;
}

void PendingFile::removeAllFromSignalHandler() noexcept
{
    for (int i = 0; i < maxPending; ++i)
        if (pendingUsed[i] != 0)
            ::unlink (pendingPaths[i]);
}
} // namespace subkarn::render
