// The factory manifest's hashes must be what sha256sum prints, since the
// per-user install script writes the same manifest with it: the published
// test vectors, and messages of every length around the block boundaries
// checked against the system's sha256sum.

#include "services/documents/Sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string sha256sumOf (const std::string& message)
{
    char pattern[] = "/tmp/subkarn-sha256-XXXXXX";
    const int fd = ::mkstemp (pattern);
    if (fd < 0)
        return {};
    auto* file = ::fdopen (fd, "wb");
    std::fwrite (message.data(), 1, message.size(), file);
    std::fclose (file);

    std::string digest;
    if (auto* pipe = ::popen (("sha256sum " + std::string (pattern)).c_str(), "r"))
    {
        char line[256] = {};
        if (std::fgets (line, sizeof (line), pipe) != nullptr)
            digest.assign (line, 64);
        ::pclose (pipe);
    }
    std::remove (pattern);
    return digest;
}
} // namespace

TEST (Sha256, GivesThePublishedDigests)
{
    struct Case
    {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
          "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { std::string (1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quorvia::sha256Hex (c.message.data(), c.message.size()), c.digest) << c.message.size() << " bytes";
}

TEST (Sha256, AgreesWithSha256sumAroundEveryPaddingCase)
{
    // One block, the length spilling into a second block, two full blocks,
    // and bytes of every value.
    for (size_t length : { 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u, 700u })
    {
        std::string message (length, '\0');
        for (size_t i = 0; i < length; ++i)
            message[i] = static_cast<char> ((i * 37 + 11) & 0xff);
        EXPECT_EQ (quorvia::sha256Hex (message.data(), message.size()), sha256sumOf (message)) << length << " bytes";
    }
}
