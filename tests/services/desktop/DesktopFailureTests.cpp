// When the desktop cannot open a page or a folder - no opener on the PATH,
// or an opener that fails - a message box says what could not be opened
// and where to open it by hand; an opener that works shows nothing.

#include "services/desktop/DesktopOpenReport.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using subkarn::test::pump;
using subkarn::test::waitUntil;

namespace
{
enum class Opener
{
    missing,
    failing,
    working
};

// A PATH holding only the opener of the case (or none), put back after.
class OpenerOnPath
{
public:
    explicit OpenerOnPath (Opener kind)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("subkarn-desktop-" + juce::Uuid().toString(), {}, false)),
          savedPath (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"))
    {
        folder.getChildFile ("bin").createDirectory();
        if (kind != Opener::missing)
        {
            // What xdg-open does when no handler is set up: exit 3. The
            // working one exits 0 as soon as it has handed over.
            const auto script = folder.getChildFile ("bin/xdg-open");
            script.replaceWithText (kind == Opener::failing ? "#!/bin/sh\nexit 3\n" : "#!/bin/sh\nexit 0\n", false, false, "\n");
            script.setExecutePermission (true);
        }
        ::setenv ("PATH", folder.getChildFile ("bin").getFullPathName().toRawUTF8(), 1);
    }

    ~OpenerOnPath()
    {
        ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File folder;

private:
    juce::String savedPath;
};
} // namespace

TEST (DesktopFailure, SaysWhatCouldNotBeOpenedAndWhereToOpenItByHand)
{
    for (const auto kind : { Opener::missing, Opener::failing, Opener::working })
        for (const bool isFolder : { false, true })
        {
            SCOPED_TRACE (juce::String (static_cast<int> (kind)) + (isFolder ? " folder" : " page"));
            OpenerOnPath path (kind);
            const auto presets = path.folder.getChildFile ("My Presets");
            presets.createDirectory();
            const juce::String address = "https://example.com/manual?page=2";

            quorvia::DesktopOpenReport report;
            if (isFolder)
                report.revealFolder ("the presets folder", presets);
            else
                report.openWebAddress ("the online manual", address);

            auto& box = report.getMessageBox();
            if (kind == Opener::working)
            {
                pump (600); // the opener has long exited by now
                EXPECT_FALSE (box.isOpen());
                continue;
            }

            ASSERT_TRUE (waitUntil ([&] { return box.isOpen(); }, 6000));
            const auto what = isFolder ? juce::String ("the presets folder") : juce::String ("the online manual");
            EXPECT_EQ (box.getWindow()->getName(), "Could not open " + what);
            EXPECT_TRUE (report.getLastMessage().contains (what));
            EXPECT_TRUE (report.getLastMessage().endsWith (isFolder ? presets.getFullPathName() : address));
            box.close();
        }
}
