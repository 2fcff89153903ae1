#!/usr/bin/env bash
# The main job: install dependencies, build, install the plug-in for this
# user (~/.clap) with its factory presets, and render the demo riff through
# it to a WAV and a spectrogram PNG.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build -j"$(nproc)" --target subkarn_clap subkarn-render subkarn-presets

tools/install.sh --build-dir build

mkdir -p out
build/bin/subkarn-render -o out/subkarn-demo.wav --spectrogram out/subkarn-demo.png
echo
echo "Plug-in:      $HOME/.clap/Subkarn.clap"
echo "Presets:      ${XDG_DATA_HOME:-$HOME/.local/share}/Quorvia/Presets/Subkarn/Factory/"
echo "Demo audio:   $PWD/out/subkarn-demo.wav"
echo "Spectrogram:  $PWD/out/subkarn-demo.png"
