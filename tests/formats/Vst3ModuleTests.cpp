// The VST3 module's factory read directly, as a host's scanner does: the
// class ids that projects store must stay what they were first shipped as.

#include "tests/formats/FormatHosts.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// Formats a 16-byte class id as 32 uppercase hex digits with no separators, the form the expected
// ids below are written in, so a factory class can be matched as a string.
juce::String hex (const Steinberg::TUID id)
{
    return juce::String::toHexString (id, 16, 0).toUpperCase();
}
} // namespace

TEST (Vst3Module, TheFactoryKeepsTheFixedClassIdsAndNames)
{
    const auto binary = juce::File (subkarn::formats::artefactPath (subkarn::formats::Artefact::vst3)).getChildFile ("Contents/x86_64-linux/Subkarn.so");
    ASSERT_TRUE (binary.existsAsFile());
    // RTLD_NOW resolves every symbol at load, so a missing import fails here with dlerror's text
    // rather than partway through the test; RTLD_LOCAL keeps the module's symbols out of the
    // global namespace.
    void* handle = ::dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << ::dlerror();

    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    const auto moduleEntry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<Exit> (::dlsym (handle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
    ASSERT_TRUE (moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr);
    // ModuleEntry must succeed before the factory is asked for anything; ModuleExit is called only
    // after the factory is released, and the library is unloaded last.
    ASSERT_TRUE (moduleEntry (handle));

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Quorvia");
    EXPECT_STREQ (info.url, "https://www.quorvia.com/");

    // The processor and its edit controller; JUCE derives both ids from the
    // manufacturer and plug-in codes.
    ASSERT_EQ (factory->countClasses(), 2);
    juce::StringArray classes;
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo c;
        ASSERT_EQ (factory->getClassInfo (i, &c), Steinberg::kResultOk);
        EXPECT_STREQ (c.name, "Subkarn");
        // Each entry is the category and the hex id joined by one space, so the checks below test
        // category and id together and print the whole list when one is missing.
        classes.add (juce::String (c.category) + " " + hex (c.cid));
    }
    EXPECT_TRUE (classes.contains (juce::String ("Audio Module Class ") + SUBKARN_VST3_CLASS_ID)) << classes.joinIntoString (", ");
    EXPECT_TRUE (classes.contains ("Component Controller Class ABCDEF011234ABCD5172766153626B6E")) << classes.joinIntoString (", ");

    factory->release();
    EXPECT_TRUE (moduleExit());
    ::dlclose (handle);
}
