// Opening a page starts the desktop's opener with the address as its one
// argument: no shell ever sees it.

#include "services/desktop/OpenWebAddress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Puts a recording opener first on PATH for the test's life.
class RecordingOpener
{
public:
    RecordingOpener()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("subkarn-opener-" + juce::Uuid().toString(), {}, false)),
          previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"))
    {
        folder.createDirectory();
        const auto script = folder.getChildFile ("xdg-open");
        // Writes the number of arguments and the first one, then publishes
        // the record in one step.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.record.tmp\" && mv \"$0.record.tmp\" \"$0.record\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~RecordingOpener()
    {
        ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File record() const { return folder.getChildFile ("xdg-open.record"); }

    // What the opener was started with, once it has run; empty otherwise.
    juce::String waitForRecord() const
    {
        for (int i = 0; i < 500 && ! record().existsAsFile(); ++i)
            juce::Thread::sleep (10);

        const auto text = record().loadFileAsString();
        record().deleteFile();
        return text;
    }

private:
    juce::File folder;
    juce::String previousPath;
};
} // namespace

TEST (OpenWebAddress, StartsTheOpenerWithTheAddressAsOneArgument)
{
    RecordingOpener opener;

    struct Case
    {
        juce::String address;
        juce::String opened; // empty: refused, nothing started
    };

    const std::vector<Case> cases {
        { "https://example.com/a?b=1&c=2#top", "https://example.com/a?b=1&c=2#top" },
        // Quotes, semicolons and parentheses are address characters; a shell
        // would act on them, the opener just receives them.
        { "https://example.com/a';id;'(x)*", "https://example.com/a';id;'(x)*" },
        { "https://example.com/$(id)", "https://example.com/%24(id)" },
        { "https://example.com/$(touch${IFS}/tmp/x)", {} },
        { "https://example.com/a\";touch /tmp/x;\"", {} },
        { "https://example.com/`id`", {} },
        { "file:///etc/passwd", {} },
        { "https://example.com/\nnext", {} },
    };

    for (const auto& c : cases)
    {
        const bool started = quorvia::openWebAddress (c.address);
        EXPECT_EQ (started, c.opened.isNotEmpty()) << c.address;

        if (started)
        {
            EXPECT_EQ (opener.waitForRecord(), "1\n" + c.opened + "\n") << c.address;
        }
    }

    juce::Thread::sleep (100);
    EXPECT_FALSE (opener.record().exists()); // nothing refused was started late

    EXPECT_TRUE (quorvia::openWebAddress (juce::URL ("https://example.com/news?id=3")));
    EXPECT_EQ (opener.waitForRecord(), "1\nhttps://example.com/news?id=3\n");
}
