# JUCE's modules are compiled once, into subkarn_juce, and every other
# target (plug-in, tests, tools) links that library instead of recompiling
# the module sources.
add_library(subkarn_juce STATIC)
target_link_libraries(subkarn_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_core
        juce::juce_data_structures
        juce::juce_dsp
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags)
# Link-time optimisation costs minutes per link; packaging builds only.
option(SUBKARN_LTO "Link-time optimisation (release packaging)" OFF)
if(SUBKARN_LTO)
    target_link_libraries(subkarn_juce PUBLIC juce::juce_recommended_lto_flags)
endif()
target_compile_definitions(subkarn_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        # The module must not link libcurl (hosts scan plug-ins by loading
        # them); the news download loads it itself when it starts.
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_STANDALONE_APPLICATION=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        # A plug-in and its tools print nothing of their own; debug builds
        # would otherwise announce JUCE's version on standard error.
        JUCE_DISABLE_JUCE_VERSION_PRINTING=1)
# JUCE's own sources are not ours to fix (libcurl deprecations and the like).
target_compile_options(subkarn_juce PRIVATE -w)
if(SUBKARN_SANITIZE)
    # JUCE's FLAC writer left-shifts negative samples; that is JUCE's code
    # and well defined on every compiler we build with.
    target_compile_options(subkarn_juce PRIVATE -fno-sanitize=shift-base)
endif()
target_include_directories(subkarn_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:subkarn_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(subkarn_juce INTERFACE
    $<TARGET_PROPERTY:subkarn_juce,COMPILE_DEFINITIONS>)

find_package(PkgConfig REQUIRED)
# Debian's JUCE builds against the system codecs and libcurl but links none
# of them; the plug-in and tools need them resolved (-z defs).
pkg_check_modules(SUBKARN_SYSLIBS REQUIRED IMPORTED_TARGET
    flac vorbisenc vorbisfile vorbis ogg libcurl freetype2 fontconfig libpng libjpeg zlib)
target_link_libraries(subkarn_juce PUBLIC PkgConfig::SUBKARN_SYSLIBS)

find_package(Threads REQUIRED)
target_link_libraries(subkarn_juce PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
