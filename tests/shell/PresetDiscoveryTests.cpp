// The host's own preset browser: the preset discovery factory crawled the
// way a DAW's indexer crawls it, preset-load and the controller page, all
// through the built module.
#include "tests/shell/ClapFixture.h"
#include "tools/clap-host/PresetIndexer.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace subkarn;
using subkarn::test::hashId;

namespace
{
namespace fs = std::filesystem;

constexpr auto factoryFlag = static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
constexpr auto userFlag = static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);

void write (const fs::path& file, const std::string& text)
{
    fs::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary) << text;
}

std::string preset (const std::string& name, double dry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Subkarn_Preset presetName=\"" + name + "\" Dry=\""
           + std::to_string (dry) + "\" Oct1=\"0.75\"/>\n";
}

int threadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir ("/proc/self/task"))
    {
        while (const auto* entry = ::readdir (dir))
            count += entry->d_name[0] != '.';
        ::closedir (dir);
    }
    return count;
}

// A presets library of its own under a scratch data folder: factory and
// user presets, sub-folders, a name that is not ASCII, and files that are
// no presets.
class PresetDiscoveryTest : public test::ClapTest
{
protected:
    void SetUp() override
    {
        dataHome = fs::temp_directory_path() / ("subkarn-discovery-" + std::to_string (::getpid()));
        fs::remove_all (dataHome);
        root = dataHome / "Quorvia" / "Presets" / "Subkarn";
        write (root / "Factory" / "00 - INIT.qvp", preset ("00 - INIT", 0.5));
        write (root / "Factory" / "Bass" / "Deep Sub.qvp", preset ("Deep Sub", 0.125));
        write (root / "User" / "Mine.qvp", preset ("Mine", 0.25));
        write (root / "User" / "Live" / "Überoktave – ñ.qvp", preset ("Überoktave – ñ", 0.875));
        write (root / "Loose.qvp", preset ("Loose", 0.375));
        write (root / "User" / "Broken.qvp", "<Subkarn_Preset presetName=\"Broken\" Dry=");
        write (root / "User" / "Foreign.qvp", "<Other_Preset presetName=\"Foreign\"/>");
        write (root / "User" / "Noise.qvp", std::string ("\x00\xff\xfe binary", 10));
        write (root / "User" / ".Hidden.qvp", preset ("Hidden", 0.5));
        write (root / "User" / "notes.txt", preset ("Notes", 0.5));
        setenv ("XDG_DATA_HOME", dataHome.c_str(), 1);
        test::ClapTest::SetUp();
    }

    void TearDown() override
    {
        test::ClapTest::TearDown();
        fs::remove_all (dataHome);
    }

    const clap_preset_discovery_factory_t& discovery() const
    {
        return *static_cast<const clap_preset_discovery_factory_t*> (library->factory (CLAP_PRESET_DISCOVERY_FACTORY_ID));
    }

    const clap_plugin_preset_load_t* presetLoad (host::Instance& instance) const
    {
        return instance.extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
    }

    fs::path dataHome, root;
};
} // namespace

TEST_F (PresetDiscoveryTest, BothFactoryIdsLeadToOneProvider)
{
    const auto* stable = library->factory (CLAP_PRESET_DISCOVERY_FACTORY_ID);
    ASSERT_NE (stable, nullptr);
    EXPECT_EQ (library->factory (CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), stable);

    const auto& factory = discovery();
    ASSERT_EQ (factory.count (&factory), 1u);
    const auto* desc = factory.get_descriptor (&factory, 0);
    ASSERT_NE (desc, nullptr);
    EXPECT_EQ (factory.get_descriptor (&factory, 1), nullptr);
    EXPECT_STREQ (desc->id, "com.quorvia.subkarn.presets");
    EXPECT_STREQ (desc->vendor, "Quorvia");

    clap_preset_discovery_indexer_t indexer {};
    EXPECT_EQ (factory.create (&factory, &indexer, "com.quorvia.subkarn"), nullptr);
    const auto* provider = factory.create (&factory, &indexer, desc->id);
    ASSERT_NE (provider, nullptr);
    EXPECT_EQ (provider->desc, desc); // what the factory lists is what the provider carries
    provider->destroy (provider);
}

// The crawl reports exactly the readable presets, each with its name, the
// plug-in, factory or user content and its collection, and it neither
// starts a thread nor writes a file (not even the settings document an
// instance would write).
TEST_F (PresetDiscoveryTest, CrawlReportsExactlyThePresetsWithFlagsAndCollections)
{
    const auto threadsBefore = threadCount();
    const auto index = host::indexPresets (discovery());
    EXPECT_EQ (threadCount(), threadsBefore);
    EXPECT_FALSE (fs::exists (dataHome / "Quorvia" / "Settings"));

    EXPECT_TRUE (index.errors.empty()) << index.errors.front();
    EXPECT_TRUE (index.ruleViolations.empty()) << index.ruleViolations.front();
    EXPECT_EQ (index.extensions, std::vector<std::string> { "qvp" });
    ASSERT_EQ (index.locations.size(), 1u);
    EXPECT_EQ (index.locations[0].kind, static_cast<std::uint32_t> (CLAP_PRESET_DISCOVERY_LOCATION_FILE));
    EXPECT_EQ (fs::path (index.locations[0].location), root);

    std::vector<std::pair<std::string, std::uint32_t>> collections;
    for (const auto& c : index.collections)
    {
        EXPECT_EQ (c.id, c.name);
        collections.emplace_back (c.id, c.flags);
    }
    std::sort (collections.begin(), collections.end());
    const std::vector<std::pair<std::string, std::uint32_t>> expectedCollections {
        { "Factory", factoryFlag },
        { "Factory/Bass", factoryFlag },
        { "User", userFlag },
        { "User/Live", userFlag },
    };
    EXPECT_EQ (collections, expectedCollections);

    using Row = std::tuple<std::string, std::string, std::uint32_t, std::string>; // file from root, name, flags, collection
    std::vector<Row> found;
    for (const auto& p : index.presets)
    {
        EXPECT_EQ (p.pluginIds, std::vector<std::string> { "clap:com.quorvia.subkarn" }) << p.file;
        EXPECT_TRUE (p.flagsSet) << p.file;
        found.emplace_back (fs::path (p.file).lexically_relative (root).string(), p.name, p.flags, p.collection);
    }
    std::sort (found.begin(), found.end());
    const std::vector<Row> expected {
        { "Factory/00 - INIT.qvp", "00 - INIT", factoryFlag, "Factory" },
        { "Factory/Bass/Deep Sub.qvp", "Deep Sub", factoryFlag, "Factory/Bass" },
        { "Loose.qvp", "Loose", userFlag, "" },
        { "User/Live/Überoktave – ñ.qvp", "Überoktave – ñ", userFlag, "User/Live" },
        { "User/Mine.qvp", "Mine", userFlag, "User" },
    };
    EXPECT_EQ (found, expected);
}

// Files a crawl would not offer, asked about directly: no preset, no
// error, and the crawl may go on.
TEST_F (PresetDiscoveryTest, FilesThatAreNoPresetsAreSkippedQuietly)
{
    for (const auto* name : { "User/notes.txt", "User/Broken.qvp", "User/Noise.qvp", "User/Missing.qvp", "User" })
    {
        host::PresetIndex index;
        EXPECT_TRUE (host::describeFile (discovery(), (root / name).string(), index)) << name;
        EXPECT_TRUE (index.presets.empty()) << name;
        EXPECT_TRUE (index.errors.empty()) << name;
        EXPECT_TRUE (index.ruleViolations.empty()) << name;
    }
}

TEST_F (PresetDiscoveryTest, ALibraryThatIsNotThereDeclaresNoLocation)
{
    fs::remove_all (root);
    const auto index = host::indexPresets (discovery());
    EXPECT_TRUE (index.errors.empty());
    EXPECT_TRUE (index.locations.empty());
    EXPECT_TRUE (index.presets.empty());
}

// Every crawled preset loads through preset-load: its values arrive, the
// host re-reads them once and hears the project changed.
TEST_F (PresetDiscoveryTest, EveryCrawledPresetLoadsThroughPresetLoad)
{
    host::Host h;
    auto instance = create (h);
    ASSERT_NE (presetLoad (*instance), nullptr);
    EXPECT_EQ (instance->extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD_COMPAT), presetLoad (*instance));

    const auto index = host::indexPresets (discovery());
    ASSERT_EQ (index.presets.size(), 5u);
    for (const auto& p : index.presets)
    {
        instance->flush ({ { 0, hashId ("OCT1"), 0.0 } });
        h.valueRescans = h.dirtyMarks = 0;
        const auto* ext = presetLoad (*instance);
        ASSERT_TRUE (ext->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, p.file.c_str(), nullptr)) << p.file;
        EXPECT_DOUBLE_EQ (instance->value (hashId ("OCT1")), 0.75) << p.file;
        EXPECT_EQ (h.valueRescans, 1) << p.file;
        EXPECT_EQ (h.dirtyMarks, 1) << p.file;
    }
    EXPECT_TRUE (h.presetLoadErrors.empty());
}

// A file that is gone or no preset: the host hears why through on_error
// and the instance keeps its state, values and project untouched.
TEST_F (PresetDiscoveryTest, AFailedLoadReportsAnErrorAndChangesNothing)
{
    host::Host h;
    auto instance = create (h);
    instance->flush ({ { 0, hashId ("DRY"), 0.3 } });
    std::vector<std::uint8_t> before;
    ASSERT_TRUE (instance->saveState (before));

    struct Case
    {
        std::string path;
        std::int32_t osError;
        const char* says;
    };
    const Case cases[] = {
        { (root / "User" / "Gone.qvp").string(), ENOENT, "does not exist" },
        { (root / "User" / "Broken.qvp").string(), 0, "damaged or not a Subkarn preset" },
        { (root / "User" / "Foreign.qvp").string(), 0, "damaged or not a Subkarn preset" },
        { (root / "User").string(), EISDIR, "is a folder" },
        { "relative/Mine.qvp", 0, "not absolute" },
    };
    const auto* ext = presetLoad (*instance);
    for (const auto& c : cases)
    {
        h.presetLoadErrors.clear();
        h.valueRescans = h.dirtyMarks = 0;
        EXPECT_FALSE (ext->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, c.path.c_str(), nullptr));
        ASSERT_EQ (h.presetLoadErrors.size(), 1u) << c.path;
        EXPECT_EQ (h.presetLoadErrors[0].location, c.path);
        EXPECT_EQ (h.presetLoadErrors[0].osError, c.osError) << c.path;
        EXPECT_NE (h.presetLoadErrors[0].message.find (c.says), std::string::npos) << h.presetLoadErrors[0].message;
        h.runMainLoopOnce (instance->get());
        EXPECT_EQ (h.valueRescans, 0);
        EXPECT_EQ (h.dirtyMarks, 0);

        std::vector<std::uint8_t> after;
        ASSERT_TRUE (instance->saveState (after));
        EXPECT_EQ (after, before) << c.path;
    }

    // Presets live in files only.
    h.presetLoadErrors.clear();
    EXPECT_FALSE (ext->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "Mine"));
    EXPECT_EQ (h.presetLoadErrors.size(), 1u);
}

// from_location is [main-thread]: from any other thread it does nothing,
// not even report (on_error is [main-thread] too).
TEST_F (PresetDiscoveryTest, PresetLoadOffTheMainThreadIsRefused)
{
    host::Host h;
    auto instance = create (h);
    const auto file = (root / "User" / "Mine.qvp").string();
    bool loaded = true;
    std::thread other ([&] {
        loaded = presetLoad (*instance)->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, file.c_str(), nullptr);
    });
    other.join();
    EXPECT_FALSE (loaded);
    EXPECT_NE (instance->value (hashId ("DRY")), 0.25);
    EXPECT_TRUE (h.presetLoadErrors.empty());
}

TEST_F (PresetDiscoveryTest, RemoteControlsPageListsTheEightControlsInThePedalsOrder)
{
    host::Host h;
    auto instance = create (h);
    const auto* ext = instance->extension<clap_plugin_remote_controls_t> (CLAP_EXT_REMOTE_CONTROLS);
    ASSERT_NE (ext, nullptr);
    EXPECT_EQ (instance->extension<clap_plugin_remote_controls_t> (CLAP_EXT_REMOTE_CONTROLS_COMPAT), ext);
    ASSERT_EQ (ext->count (instance->get()), 1u);

    clap_remote_controls_page_t page {};
    ASSERT_TRUE (ext->get (instance->get(), 0, &page));
    EXPECT_FALSE (ext->get (instance->get(), 1, &page));
    ASSERT_TRUE (ext->get (instance->get(), 0, &page));
    EXPECT_STREQ (page.page_name, "Subkarn");
    EXPECT_FALSE (page.is_for_preset);

    const char* order[] = { "OCT2", "OCT1", "DRY", "MODS", "TRK", "IGAIN", "OGAIN", "MIX" };
    const auto params = instance->parameters();
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (page.param_ids[i], hashId (order[i])) << order[i];
        EXPECT_TRUE (std::any_of (params.begin(), params.end(), [&] (const host::ParamInfo& p) { return p.id == page.param_ids[i]; }));
    }
}

//==============================================================================
// Hostile trees: names that are not UTF-8, links back into the tree, more
// folders than the collections a host is told about.

// A folder unpacked from an old zip archive has a Latin-1 name. JUCE's File
// takes the wrong parent for a path through it and walked up forever: the
// host died with the indexer. Such files are left out, with a line on
// standard error (an indexer has no log), and the crawl goes on.
TEST_F (PresetDiscoveryTest, NamesThatAreNotUtf8AreLeftOutAndTheCrawlGoesOn)
{
    const std::string latin1[] = { "Caf\xe9 folder/Inside.qvp", "Bass f\xfcr Anf\xe4nger/Deep.qvp", "x\xff/In.qvp",
                                   "User/Gr\xfc\xdf.qvp" };
    for (const auto& name : latin1)
        write (root / name, preset ("Latin", 0.5));

    ::testing::internal::CaptureStderr();
    const auto index = host::indexPresets (discovery());
    for (const auto& name : latin1)
    {
        host::PresetIndex direct;
        EXPECT_TRUE (host::describeFile (discovery(), (root / name).string(), direct));
        EXPECT_TRUE (direct.presets.empty());
        EXPECT_TRUE (direct.errors.empty());
    }
    const auto err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE (index.errors.empty()) << index.errors.front();
    EXPECT_EQ (index.presets.size(), 5u);
    EXPECT_EQ (index.collections.size(), 4u);
    for (const char* shown : { "Caf\\xE9 folder/Inside.qvp\"", "Bass f\\xFCr Anf\\xE4nger/Deep.qvp\"", "x\\xFF/In.qvp\"", "Gr\\xFC\\xDF.qvp\"" })
        EXPECT_NE (err.find (shown), std::string::npos) << shown << " in\n"
                                                        << err;

    // Loading such a file through preset-load says why instead.
    host::Host h;
    auto instance = create (h);
    const auto path = (root / latin1[0]).string();
    EXPECT_FALSE (presetLoad (*instance)->from_location (instance->get(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), nullptr));
    ASSERT_EQ (h.presetLoadErrors.size(), 1u);
    EXPECT_EQ (h.presetLoadErrors[0].osError, EILSEQ);
    EXPECT_NE (h.presetLoadErrors[0].message.find ("not UTF-8"), std::string::npos) << h.presetLoadErrors[0].message;
}

// "Self -> ." and "User/Up -> .." lead back into the tree: no collection of
// their own, and a preset reached through them is reported only where it
// really is, so no host lists the factory presets again as user presets.
// A link out of the tree is a collection like any folder.
TEST_F (PresetDiscoveryTest, LinksBackIntoTheTreeAreNotDeclaredAgain)
{
    fs::create_directory_symlink (root, root / "Self");
    fs::create_directory_symlink (root, root / "User" / "Up");
    const auto elsewhere = dataHome / "Elsewhere";
    write (elsewhere / "Shared.qvp", preset ("Shared", 0.5));
    fs::create_directory_symlink (elsewhere, root / "Cloud");

    const auto index = host::indexPresets (discovery());
    EXPECT_TRUE (index.errors.empty()) << index.errors.front();
    std::vector<std::string> collections;
    for (const auto& c : index.collections)
        collections.push_back (c.id);
    std::sort (collections.begin(), collections.end());
    EXPECT_EQ (collections, (std::vector<std::string> { "Cloud", "Factory", "Factory/Bass", "User", "User/Live" }));

    std::vector<std::string> files;
    for (const auto& p : index.presets)
        files.push_back (fs::path (p.file).lexically_relative (root).string() + " " + p.collection);
    std::sort (files.begin(), files.end());
    EXPECT_EQ (files, (std::vector<std::string> { "Cloud/Shared.qvp Cloud", "Factory/00 - INIT.qvp Factory",
                                                  "Factory/Bass/Deep Sub.qvp Factory/Bass", "Loose.qvp ",
                                                  "User/Live/Überoktave – ñ.qvp User/Live", "User/Mine.qvp User" }));

    // A host that follows every link asks about the same files again; so
    // it does through a link to a folder beside it (a host that walks each
    // real folder once could reach that one through either path first, so
    // it is not crawled here).
    fs::create_directory_symlink (root / "Factory", root / "User" / "Again");
    for (const char* twice : { "Self/Factory/00 - INIT.qvp", "User/Up/Loose.qvp", "User/Again/Bass/Deep Sub.qvp", "Self/Self/User/Mine.qvp" })
    {
        host::PresetIndex direct;
        EXPECT_TRUE (host::describeFile (discovery(), (root / twice).string(), direct)) << twice;
        EXPECT_TRUE (direct.presets.empty()) << twice;
    }
}

// More sub-folders than the host is told about as collections: the presets
// in the others are reported without one, never with a collection the host
// never heard of.
TEST_F (PresetDiscoveryTest, PresetsNameOnlyTheCollectionsThatWereDeclared)
{
    for (int i = 0; i < 1010; ++i)
        write (root / "Many" / ("Pack " + std::to_string (i)) / "P.qvp", preset ("P", 0.5));

    const auto index = host::indexPresets (discovery());
    EXPECT_TRUE (index.errors.empty()) << index.errors.front();
    std::set<std::string> declared;
    for (const auto& c : index.collections)
        declared.insert (c.id);
    EXPECT_EQ (declared.size(), 1000u);
    EXPECT_EQ (index.presets.size(), 1015u);

    size_t withCollection = 0;
    for (const auto& p : index.presets)
    {
        if (p.collection.empty())
            continue;
        ++withCollection;
        EXPECT_EQ (declared.count (p.collection), 1u) << p.file << " names " << p.collection;
    }
    // The five presets at the top and in the first folders keep theirs.
    EXPECT_GE (withCollection, 990u);
}
