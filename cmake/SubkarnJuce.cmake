# JUCE's modules are compiled once per build directory: the plug-in's into
# subkarn_juce, the audio file formats (with the system codecs) into
# subkarn_juce_audio_formats for the renderer and the tests that read and
# write files. Every other target links these libraries instead of
# recompiling module sources.

# juce_dsp without its module dependency on juce_audio_formats, which only
# the convolution's impulse-response file loading uses; the plug-in loads
# none, so neither the format code nor the codecs end up in it.
get_target_property(SUBKARN_JUCE_DSP_SOURCES juce_dsp INTERFACE_JUCE_MODULE_SOURCES)
add_library(subkarn_juce_dsp_module INTERFACE)
target_sources(subkarn_juce_dsp_module INTERFACE ${SUBKARN_JUCE_DSP_SOURCES})
target_compile_definitions(subkarn_juce_dsp_module INTERFACE JUCE_MODULE_AVAILABLE_juce_dsp=1)
target_link_libraries(subkarn_juce_dsp_module INTERFACE juce::juce_audio_basics)

add_library(subkarn_juce STATIC)
target_link_libraries(subkarn_juce
    PRIVATE
        juce::juce_audio_basics
        juce::juce_audio_processors
        juce::juce_core
        juce::juce_data_structures
        subkarn_juce_dsp_module
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags)
# Each function in a section of its own, and every link drops the sections
# nothing calls: this is what keeps the convolution's file loading (and
# with it the formats) out of a target that does not link the formats.
target_compile_options(subkarn_juce PRIVATE -ffunction-sections -fdata-sections)
target_link_options(subkarn_juce INTERFACE -Wl,--gc-sections)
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
if(SUBKARN_SANITIZE OR SUBKARN_FUZZ)
    # The dynamic-type checks would tie JUCE's objects to the type
    # information of every class they touch, the audio formats' included,
    # and keep sections alive that the link must drop. Their checks on our
    # own code stay.
    target_compile_options(subkarn_juce PRIVATE -fno-sanitize=vptr)
endif()
target_include_directories(subkarn_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:subkarn_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(subkarn_juce INTERFACE
    $<TARGET_PROPERTY:subkarn_juce,COMPILE_DEFINITIONS>)

find_package(PkgConfig REQUIRED)
# Debian's JUCE builds against the system codecs and libcurl but links none
# of them; the plug-in and tools need them resolved (-z defs).
pkg_check_modules(SUBKARN_SYSLIBS REQUIRED IMPORTED_TARGET
    libcurl freetype2 fontconfig libpng libjpeg zlib)
target_link_libraries(subkarn_juce PUBLIC PkgConfig::SUBKARN_SYSLIBS)

find_package(Threads REQUIRED)
target_link_libraries(subkarn_juce PUBLIC Threads::Threads ${CMAKE_DL_LIBS})

# Audio files (WAV, AIFF, FLAC, Ogg Vorbis) for the renderer and the tests.
get_target_property(SUBKARN_JUCE_FORMATS_SOURCES juce_audio_formats INTERFACE_JUCE_MODULE_SOURCES)
add_library(subkarn_juce_audio_formats STATIC ${SUBKARN_JUCE_FORMATS_SOURCES})
pkg_check_modules(SUBKARN_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
target_link_libraries(subkarn_juce_audio_formats PUBLIC subkarn_juce PkgConfig::SUBKARN_CODECS)
target_compile_definitions(subkarn_juce_audio_formats PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_formats=1)
target_compile_options(subkarn_juce_audio_formats PRIVATE -w)
if(SUBKARN_SANITIZE)
    # JUCE's FLAC writer left-shifts negative samples; that is JUCE's code
    # and well defined on every compiler we build with.
    target_compile_options(subkarn_juce_audio_formats PRIVATE -fno-sanitize=shift-base)
endif()
