# One warning set for every target of our own (JUCE's module sources get
# JUCE's own flags through subkarn_juce).
add_library(subkarn_warnings INTERFACE)
target_compile_options(subkarn_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wunused
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(SUBKARN_WERROR)
    target_compile_options(subkarn_warnings INTERFACE -Werror)
endif()

# The DSP results depend on exact single/double precision and on where
# fused multiply-adds are used, so the compiler must not contract or
# reassociate floating-point expressions by itself.
add_library(subkarn_strict_fp INTERFACE)
target_compile_options(subkarn_strict_fp INTERFACE -ffp-contract=off -fno-fast-math)
