#!/usr/bin/env bash
# The main job: install dependencies, build, install Subkarn for this user
# (CLAP, VST3 and LV2 plug-ins, the Standalone application and the factory
# presets), and render the demo riff through the CLAP plug-in to a WAV and a
# spectrogram PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

step() { echo; echo "==== $* ===="; }

step "packages"
scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# A build folder made here builds no tests (their packages come with the
# test command, scripts/test.sh, which turns them on) and precompiles JUCE's
# headers. A folder configured before keeps its choices.
options=(-DCMAKE_BUILD_TYPE=Release)
[ -f build/CMakeCache.txt ] || options+=(-DSUBKARN_BUILD_TESTS=OFF -DSUBKARN_BUILD_BENCH=OFF -DSUBKARN_PCH=ON)

step "build"
cmake -S . -B build "${options[@]}" "${launcher[@]}"
cmake --build build -j"$(nproc)" --target subkarn_clap subkarn_formats_VST3 subkarn_formats_LV2 \
    subkarn_formats_Standalone subkarn-render subkarn-presets

step "install"
tools/install.sh --build-dir build

step "demo"
mkdir -p out
build/bin/subkarn-render -o out/subkarn-demo.wav --spectrogram out/subkarn-demo.png
echo
echo "CLAP:         $HOME/.clap/Subkarn.clap"
echo "VST3:         $HOME/.vst3/Subkarn.vst3"
echo "LV2:          $HOME/.lv2/Subkarn.lv2"
echo "Standalone:   $HOME/.local/bin/subkarn"
echo "Presets:      ${XDG_DATA_HOME:-$HOME/.local/share}/Quorvia/Presets/Subkarn/Factory/"
echo "Demo audio:   $PWD/out/subkarn-demo.wav"
echo "Spectrogram:  $PWD/out/subkarn-demo.png"
echo "Done in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s. To remove it again: tools/install.sh --uninstall"
