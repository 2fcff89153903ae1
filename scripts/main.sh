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

tools/install.sh build

mkdir -p out
build/tools/render/subkarn-render --out out/demo.wav --spectrogram out/demo.png
echo
echo "Plug-in:      $HOME/.clap/Subkarn.clap"
echo "Demo audio:   $PWD/out/demo.wav"
echo "Spectrogram:  $PWD/out/demo.png"
