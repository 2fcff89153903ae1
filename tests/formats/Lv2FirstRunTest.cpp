// The LV2 build as the smallest host loads it: the plug-in's own library,
// its descriptor, the three features JUCE's wrapper requires, the ports
// connected and one run. A host that shows the plug-in's parameters (its
// properties) learns their values only from the patch:Set messages the
// plug-in writes, so a new instance must tell every value on its first
// run, and only what changed afterwards.

#include "tests/formats/FormatHosts.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The port numbers the bundle's dsp.ttl gives.
enum Port : uint32_t
{
    audioIn1,
    audioIn2,
    audioOut1,
    audioOut2,
    control,
    notify,
    latency,
    freeWheeling,
    enabled,
    portCount
};

// Hands out ids in the order URIs are first asked for: the empty entry at index 0 of `uris` makes
// the first URI get 1. `uris[id]` is the URI of `id`, so lookups back go by index.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris { "" };

    LV2_URID map (const char* uri)
    {
        // `emplace` inserts only a new URI, with the next free id, so asking again returns the
        // same id: map ("a") gives 1, map ("b") gives 2, and map ("a") again gives 1.
        const auto [it, added] = ids.emplace (uri, static_cast<LV2_URID> (uris.size()));
        if (added)
            uris.emplace_back (uri);
        return it->second;
    }

    // The handle is the UridMap that `map` and `unmap` below carry as their handle.
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); }
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto& self = *static_cast<UridMap*> (handle);
        // Ids never handed out unmap to null.
        return id < self.uris.size() ? self.uris[id].c_str() : nullptr;
    }
};

class Lv2FirstRun : public ::testing::Test
{
protected:
    // A failing ASSERT here returns from SetUp early and leaves `instance` null, which TearDown
    // and the test both check before use.
    void SetUp() override
    {
        const auto binary = std::string (SUBKARN_LV2_PATH) + "/Subkarn.so";
        library = ::dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << ::dlerror();
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (::dlsym (library, "lv2_descriptor"));
        ASSERT_NE (entry, nullptr);
        descriptor = entry (0);
        ASSERT_NE (descriptor, nullptr);
        ASSERT_STREQ (descriptor->URI, SUBKARN_LV2_URI);

        // The options array ends with an all-zero entry. The block length is an Int atom pointing
        // at `maxBlock`, and `optionsFeature` points into this vector, so it must not grow after
        // this.
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        optionsFeature.data = options.data();
        // LV2 feature arrays end with a null pointer.
        const std::array<const LV2_Feature*, 5> features { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
        instance = descriptor->instantiate (descriptor, 48000.0, SUBKARN_LV2_PATH, features.data());
        ASSERT_NE (instance, nullptr);

        // Each audio buffer holds `maxBlock` (512) samples, enough for the 256-sample runs.
        for (auto& channel : audio)
            channel.assign (static_cast<size_t> (maxBlock), 0.0f);
        descriptor->connect_port (instance, audioIn1, audio[0].data());
        descriptor->connect_port (instance, audioIn2, audio[1].data());
        descriptor->connect_port (instance, audioOut1, audio[2].data());
        descriptor->connect_port (instance, audioOut2, audio[3].data());
        descriptor->connect_port (instance, control, controlBuffer.data());
        descriptor->connect_port (instance, notify, notifyBuffer.data());
        // Control ports read and write single floats. `enabledValue` starts at 1, so the plug-in
        // runs enabled.
        descriptor->connect_port (instance, latency, &latencyValue);
        descriptor->connect_port (instance, freeWheeling, &freeWheelingValue);
        descriptor->connect_port (instance, enabled, &enabledValue);
        if (descriptor->activate != nullptr)
            descriptor->activate (instance);
    }

    // Deactivation comes before cleanup, as LV2 orders them.
    void TearDown() override
    {
        if (instance != nullptr)
        {
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        // The library stays loaded: JUCE's message thread may still be
        // winding down inside it.
    }

    // One run of 256 samples; the parameters the plug-in told of, by URI,
    // with their values.
    std::map<std::string, float> run()
    {
        // The input is an empty sequence: its size covers only the body header, so no events
        // arrive.
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (controlBuffer.data());
        in->atom = { sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
        in->body = { 0, 0 };
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (notifyBuffer.data());
        out->atom = { static_cast<uint32_t> (notifyBuffer.size() - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk) };

        descriptor->run (instance, 256);

        std::map<std::string, float> told;
        const auto patchSet = urids.map (LV2_PATCH__Set), property = urids.map (LV2_PATCH__property),
                   value = urids.map (LV2_PATCH__value), floatType = urids.map (LV2_ATOM__Float);
        EXPECT_EQ (out->atom.type, urids.map (LV2_ATOM__Sequence));
        // Only patch:Set objects count; other events are skipped.
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->atom.type != urids.map (LV2_ATOM__Object) || object->body.otype != patchSet)
                continue;
            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            // The trailing 0 ends the key and pointer pairs. Keys that are absent leave their
            // pointers null.
            lv2_atom_object_get (object, property, &key, value, &number, 0);
            if (key == nullptr || number == nullptr || number->type != floatType)
            {
                ADD_FAILURE() << "a patch:Set without a property or a float value";
                continue;
            }
            // The property is a URID the plug-in got from `urids`, turned back into its URI. `at`
            // throws if it is an id never handed out. A repeated property keeps the last value.
            told[urids.uris.at (reinterpret_cast<const LV2_Atom_URID*> (key)->body)] = reinterpret_cast<const LV2_Atom_Float*> (number)->body;
        }
        return told;
    }

    UridMap urids;
    LV2_URID_Map map { &urids, &UridMap::mapCallback };
    LV2_URID_Unmap unmap { &urids, &UridMap::unmapCallback };
    int32_t maxBlock = 512;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::array<std::vector<float>, 4> audio;
    alignas (8) std::array<uint8_t, 1024> controlBuffer {};
    alignas (8) std::array<uint8_t, 16384> notifyBuffer {};
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
};
} // namespace

TEST_F (Lv2FirstRun, ANewInstanceTellsEveryValueOnceAndThenOnlyChanges)
{
    ASSERT_NE (instance, nullptr);
    // The first run must report all ten parameters.
    const auto first = run();
    ASSERT_EQ (first.size(), 10u);
    // Proportions of each range, as the bundle describes them: the defaults.
    const std::map<std::string, float> defaults = { { "HQ", 0.0f }, { "POWER", 1.0f }, { "DRY", 0.5f }, { "OCT1", 0.5f }, { "OCT2", 0.5f }, { "TRK", 0.0f }, { "IGAIN", 0.5f }, { "OGAIN", 0.5f }, { "MIX", 1.0f }, { "MODS", 0.0f } };
    for (const auto& [uri, value] : first)
    {
        // The identifier is what follows the last '#', '/' or ':', so a URI ending in ":DRY" gives
        // "DRY".
        const auto identifier = uri.substr (uri.find_last_of ("#/:") + 1);
        // Any URI outside the ten, or two URIs naming the same identifier with different values,
        // fails here.
        ASSERT_EQ (defaults.count (identifier), 1u) << uri;
        EXPECT_FLOAT_EQ (value, defaults.at (identifier)) << uri;
    }
    // Nothing changed between the runs, so the second run must report nothing.
    EXPECT_TRUE (run().empty());
}
