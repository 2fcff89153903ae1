#!/usr/bin/env bash
# Installs everything the build, the tests and the tools need, from Debian's
# repositories only. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache git
    juce-modules-source dpf-source            # JUCE 7.0.5 and the CLAP 1.1.1 C headers
    fonts-paratype fonts-font-awesome         # typefaces embedded at build time
    liblz4-dev                                # the embedded pictures' compression (decoded when the editor opens)
    libflac-dev libvorbis-dev libogg-dev      # the renderer's audio formats
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev                  # libFuzzer targets
    python3                                   # loopback HTTP server in the news tests
    libcurl4-gnutls-dev                       # curl's headers; the news download loads libcurl itself
    xvfb x11-utils                            # anything that needs a display
    libxtst-dev                               # the editor tests' real pointer and keys
    xdotool imagemagick                       # moving the pointer and capturing the screen by hand
    qtractor                                  # a real host's plug-in scanner, used by a test
    libasound2-dev libjack-jackd2-dev         # the Standalone application's ALSA and JACK audio
    lilv-utils sordi lv2-dev                  # LV2 metadata checks: lv2ls, lv2info, sordi, sord_validate, the LV2 schemas
    ardour                                    # a real DAW, driven headless by a test (ardour7-lua)
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
