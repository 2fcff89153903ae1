#pragma once

// A file system of a few kilobytes, to fill up the way a real disk fills:
// writes fail with "No space left on device". Mounting needs the right to
// (root in the test container); where it is missing the test says so and
// is skipped, and the file-size limit tests still cover the failing write.

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace subkarn::testing
{
class SmallFileSystem
{
public:
    explicit SmallFileSystem (const std::string& parent, int kilobytes)
    {
        std::string pattern = parent + "/small-fs-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            return;
        folder = pattern;
        const auto options = "size=" + std::to_string (kilobytes) + "k,mode=0755";
        mounted = ::mount ("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        error = mounted ? 0 : errno;
    }

    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2 (folder.c_str(), MNT_DETACH);
        if (! folder.empty())
            ::rmdir (folder.c_str());
    }

    SmallFileSystem (const SmallFileSystem&) = delete;
    SmallFileSystem& operator= (const SmallFileSystem&) = delete;

    bool isMounted() const noexcept { return mounted; }
    int mountError() const noexcept { return error; }
    const std::string& path() const noexcept { return folder; }

private:
    std::string folder;
    bool mounted = false;
    int error = 0;
};
} // namespace subkarn::testing
