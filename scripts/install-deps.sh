#!/usr/bin/env bash
# Installs what Subkarn needs from Debian's repositories only. Safe to run
# again.
#   scripts/install-deps.sh           what building and installing Subkarn needs
#                                     (scripts/main.sh)
#   scripts/install-deps.sh --tests   that, and what the tests, benchmarks and
#                                     fuzzing need (scripts/test.sh)
set -euo pipefail

tests=0
case "${1:-}" in
    "")      ;;
    --tests) tests=1 ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *)       echo "install-deps: unknown option $1 (see --help)" >&2; exit 2 ;;
esac

# Building the four formats, the renderer and the preset writer, and
# installing them.
packages=(
    build-essential cmake pkg-config
    juce-modules-source dpf-source            # JUCE 7.0.5 and the CLAP 1.1.1 C headers
    fonts-paratype fonts-font-awesome         # typefaces embedded at build time
    liblz4-dev                                # the embedded pictures' compression (decoded when the editor opens)
    libflac-dev libvorbis-dev libogg-dev      # the renderer's audio formats
    libcurl4-gnutls-dev                       # curl's headers; the news download loads libcurl itself
    libasound2-dev libjack-jackd2-dev         # the Standalone application's ALSA and JACK audio
)

if [ "$tests" -eq 1 ]; then
    packages+=(
        ccache                                # the tests' several build folders share their compiles
        libgtest-dev libgmock-dev libbenchmark-dev
        clang libclang-rt-14-dev              # libFuzzer targets
        clang-format git                      # the source-format check
        python3                               # loopback HTTP server in the news tests
        xvfb x11-utils                        # anything that needs a display
        libxtst-dev                           # the editor tests' real pointer and keys
        xdotool imagemagick                   # moving the pointer and capturing the screen by hand
        qtractor                              # a real host's plug-in scanner, used by a test
        lilv-utils sordi lv2-dev              # LV2 metadata checks: lv2ls, lv2info, sordi, sord_validate, the LV2 schemas
        ardour                                # a real DAW, driven headless by a test (ardour7-lua)
        lintian                               # the Debian package's check (tests/package)
    )
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
log="$(mktemp "${TMPDIR:-/tmp}/subkarn-install-deps.XXXXXX")"

echo "install-deps: installing ${missing[*]} (and what they need)"
"${SUDO[@]}" apt-get update -qq

# A package without a candidate, or one whose dependencies cannot be met,
# fails the whole install with a message among hundreds of lines; name it
# before anything is downloaded.
if ! apt-get install -s -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    for p in "${missing[@]}"; do
        if ! apt-get install -s -qq --no-install-recommends "$p" >"$log" 2>&1; then
            echo "install-deps: apt-get cannot install the package '$p':" >&2
            grep -E '^(E|W):|Depends:' "$log" | head -n 5 | sed 's/^/    /' >&2 || true
        fi
    done
    echo "install-deps: nothing was installed; Subkarn needs Debian 12 with its main repository in /etc/apt/sources.list*" >&2
    exit 1
fi

# apt-get's own status lines (one per download or unpacking step) become a
# line of progress every tenth; the rest of its output goes to the log,
# shown only if it fails. The status lines come on a descriptor of their
# own: packages whose set-up scripts print (libxml-sax-perl, for lintian)
# fail when apt-get's standard output is its status channel. The shell
# inside sudo opens it, since sudo closes every descriptor above 2.
progress() {
    awk -F: '
        $1 == "dlstatus" || $1 == "pmstatus" {
            what = ($1 == "dlstatus") ? "downloading" : "installing"
            step = int($3 / 10) * 10
            if (what != last || step > shown) { printf "install-deps: %s %d%%\n", what, step; fflush(); shown = step; last = what }
            next
        }
        { print >> logfile }' logfile="$log"
}
: > "$log"
if ! "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive LOG="$log" sh -c 'exec "$@" 3>&1 >>"$LOG" 2>&1' apt-get \
        apt-get install -y -q --no-install-recommends -o APT::Status-Fd=3 -o Dpkg::Use-Pty=0 "${missing[@]}" | progress; then
    failed=()
    for p in "${missing[@]}"; do
        installed "$p" || failed+=("$p")
    done
    echo "install-deps: apt-get failed; not installed: ${failed[*]:-none of the requested packages}" >&2
    grep -E '^(E|W):' "$log" | tail -n 10 >&2 || tail -n 10 "$log" >&2
    echo "install-deps: apt-get's full output: $log" >&2
    exit 1
fi
rm -f "$log"
echo "install-deps: done"
