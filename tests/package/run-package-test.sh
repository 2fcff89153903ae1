#!/usr/bin/env bash
# The Debian package as a user's machine gets it. Builds it with
# scripts/package.sh from the release build, checks its file list and
# control fields, runs lintian (an error or a warning that is not
# overridden fails), unpacks it into a scratch root with dpkg -x and loads
# every format from there: CLAP through the packaged renderer (our own CLAP
# host), VST3 and LV2 through JUCE's hosting and LV2 through Debian's LV2
# tools (the format tests, pointed at the scratch root), and the Standalone
# application on a display. A first instance in a scratch home copies the
# factory presets; a later one keeps what the user changed there.
#
# Usage: tests/package/run-package-test.sh [--build-dir DIR]
#   DIR defaults to build/, a release build with the tests (the test
#   command's).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo="$PWD"
build="$repo/build"
case "${1:-}" in
    "") ;;
    --build-dir) [ $# -ge 2 ] || { echo "--build-dir needs a folder" >&2; exit 2; }; build="$(cd "$2" && pwd)" ;;
    *) echo "usage: $0 [--build-dir DIR]" >&2; exit 2 ;;
esac

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok:     $*"; }
part() { echo; echo "---- $* ----"; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/subkarn-package-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

part "build the package"
scripts/package.sh --build-dir "$build" --output "$scratch/out" > "$scratch/package.log" 2>&1 \
    || { tail -n 40 "$scratch/package.log" >&2; echo "FAILED: scripts/package.sh" >&2; exit 1; }
debs=("$scratch"/out/subkarn_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: no one subkarn_<version>_amd64.deb in the output" >&2; exit 1; }
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "subkarn_${version}_amd64.deb" ] && pass "$(basename "$deb")" || fail "file name $(basename "$deb") for version $version"

part "file list"
# The presets the package must carry: what the preset writer of this build
# writes now, name for name and byte for byte (compared after unpacking).
presets="$scratch/presets"
"$build/bin/subkarn-presets" "$presets" > /dev/null
expected="$scratch/expected-files"
{
    printf '%s\n' \
        usr/bin/subkarn \
        usr/bin/subkarn-render \
        usr/lib/clap/Subkarn.clap \
        usr/lib/vst3/Subkarn.vst3/Contents/x86_64-linux/Subkarn.so \
        usr/lib/lv2/Subkarn.lv2/Subkarn.so \
        usr/lib/lv2/Subkarn.lv2/manifest.ttl \
        usr/lib/lv2/Subkarn.lv2/dsp.ttl \
        usr/lib/lv2/Subkarn.lv2/ui.ttl \
        usr/share/applications/com.quorvia.subkarn.desktop \
        usr/share/icons/hicolor/48x48/apps/com.quorvia.subkarn.png \
        usr/share/icons/hicolor/64x64/apps/com.quorvia.subkarn.png \
        usr/share/icons/hicolor/128x128/apps/com.quorvia.subkarn.png \
        usr/share/icons/hicolor/256x256/apps/com.quorvia.subkarn.png \
        usr/share/man/man1/subkarn.1.gz \
        usr/share/man/man1/subkarn-render.1.gz \
        usr/share/doc/subkarn/copyright \
        usr/share/doc/subkarn/changelog.gz
    [ ! -f packaging/debian/lintian-overrides ] || echo usr/share/lintian/overrides/subkarn
    for p in "$presets"/Factory/*.qvp; do
        echo "usr/share/subkarn/presets/Factory/$(basename "$p")"
    done
} | LC_ALL=C sort > "$expected"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort > "$scratch/files"
if diff -u "$expected" "$scratch/files" > "$scratch/files.diff"; then
    pass "$(wc -l < "$scratch/files") files, as listed"
else
    fail "the package's files differ from the list (- missing, + unexpected):"
    sed -n '3,$p' "$scratch/files.diff" | grep '^[-+]' >&2
fi

part "control"
members="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | LC_ALL=C sort | tr '\n' ' ')"
# No maintainer scripts: installing never runs anything, so nothing is ever
# written into a home folder.
[ "$members" = "control md5sums " ] && pass "control members: $members" || fail "control members are '$members', expected only control and md5sums"
depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
for needed in libc6 libstdc++6 libasound2 libfreetype6 libx11-6; do
    tr ',' '\n' <<< "$depends" | awk '{ print $1 }' | grep -qxF "$needed" && pass "depends on $needed" || fail "Depends lacks $needed: $depends"
done
grep -q curl <<< "$depends" && fail "Depends names libcurl, which is loaded only when the news feed asks: $depends" || pass "libcurl is not a dependency"
grep -q "libcurl" <<< "$recommends" && pass "recommends libcurl" || fail "Recommends lacks libcurl: $recommends"
grep -qE -- '-dev\b|gtest|benchmark|lintian|juce|clang|xvfb' <<< "$depends, $recommends" \
    && fail "a build or test package is a dependency: $depends; $recommends" || pass "no build or test packages"

part "lintian"
if lintian --fail-on error,warning --display-info "$deb" > "$scratch/lintian.log" 2>&1; then
    pass "lintian: no errors, no warnings that are not overridden"
    sed 's/^/        /' "$scratch/lintian.log"
else
    fail "lintian:"
    cat "$scratch/lintian.log" >&2
fi

part "unpack into a scratch root"
root="$scratch/root"
dpkg -x "$deb" "$root"
elves=()
while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')" = "7f454c46" ] && elves+=("$f")
done < <(find "$root" -type f -print0)
for f in "${elves[@]}"; do
    if readelf -d "$f" | grep -qE '\((RPATH|RUNPATH)\)'; then
        fail "${f#"$root"/} has a run path: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"
    fi
done
pass "${#elves[@]} binaries, none with a run path"
if grep -rlF "$repo" "$root" > "$scratch/build-paths"; then
    fail "files that name the build tree ($repo):"
    cat "$scratch/build-paths" >&2
else
    pass "no file names the build tree"
fi
for p in "$presets"/Factory/*.qvp; do
    cmp -s "$p" "$root/usr/share/subkarn/presets/Factory/$(basename "$p")" || fail "packaged preset $(basename "$p") differs from the preset writer's"
done

# A user's home that has never seen Subkarn; the system data folder is the
# scratch root's.
home="$scratch/home"
mkdir -p "$home"
as_user() {
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_DIRS="$root/usr/share" "$@"
}

part "CLAP, through the packaged renderer"
# No --plugin: the renderer takes the plug-in installed beside it.
if as_user "$root/usr/bin/subkarn-render" -o "$scratch/demo.wav" --save-state "$scratch/fresh.state" > "$scratch/render.log" 2>&1 \
    && [ -s "$scratch/demo.wav" ]; then
    pass "rendered the demo riff through $root/usr/lib/clap/Subkarn.clap"
else
    fail "the packaged renderer could not render through the packaged plug-in:"
    cat "$scratch/render.log" >&2
fi

part "first use: the factory presets copied into the scratch home"
factory="$home/.local/share/Quorvia/Presets/Subkarn/Factory"
shipped="$root/usr/share/subkarn/presets/Factory"
copied=0
for p in "$shipped"/*.qvp; do
    if cmp -s "$p" "$factory/$(basename "$p")"; then
        copied=$((copied + 1))
    else
        fail "$(basename "$p") was not copied as shipped"
    fi
done
[ "$copied" -gt 0 ] && pass "$copied factory presets copied, byte for byte" || fail "no factory preset was copied"
grep -q 'presetName="00 - INIT"' "$scratch/fresh.state" 2>/dev/null && pass "the first instance started from 00 - INIT" \
    || fail "the first instance did not start from the copied 00 - INIT"
(cd "$shipped" && sha256sum -- *.qvp | sed 's/  /\t/' | LC_ALL=C sort) > "$scratch/expected-manifest"
LC_ALL=C sort "$factory/.factory-manifest" 2>/dev/null | cmp -s - "$scratch/expected-manifest" \
    && pass "the manifest records each copy's SHA-256, as tools/install.sh does" || fail "the manifest does not record the copies"

# The user changes one and deletes another; a later instance leaves both so.
edited="$(find "$factory" -name '*.qvp' | LC_ALL=C sort | sed -n 2p)"
deleted="$(find "$factory" -name '*.qvp' | LC_ALL=C sort | sed -n 3p)"
sed -i 's/presetName="/presetName="my /' "$edited"
cp "$edited" "$scratch/edited.qvp"
rm "$deleted"
as_user "$root/usr/bin/subkarn-render" --list-params > "$scratch/again.log" 2>&1 || { fail "a second instance failed"; cat "$scratch/again.log" >&2; }
cmp -s "$edited" "$scratch/edited.qvp" && pass "an edited preset stays as the user left it" || fail "$(basename "$edited") was overwritten"
[ ! -e "$deleted" ] && pass "a deleted preset stays deleted" || fail "$(basename "$deleted") came back"

part "VST3 and LV2 through JUCE's hosting, LV2 through Debian's tools"
# The format tests on the packaged plug-ins. Without XDG_DATA_DIRS they see
# no system presets, as they do on the build's plug-ins.
format_tests="$build/tests/formats/subkarn_format_tests"
if [ ! -x "$format_tests" ]; then
    fail "no $format_tests (the package test needs a build with the tests: cmake --preset release)"
elif SUBKARN_TEST_INSTALL_ROOT="$root" "$format_tests" > "$scratch/formats.log" 2>&1; then
    pass "$(grep -Eo '[0-9]+ tests? from [0-9]+ test suites? ran' "$scratch/formats.log" | head -n 1): every format loaded from the scratch root"
else
    fail "the format tests on the packaged plug-ins:"
    grep -E '^\[  FAILED|Failure|error' "$scratch/formats.log" | head -n 40 >&2
fi

part "the Standalone application"
gui_tests="$build/tests/formats/subkarn_format_gui_tests"
if [ ! -x "$gui_tests" ]; then
    fail "no $gui_tests"
elif SUBKARN_TEST_INSTALL_ROOT="$root" tests/run-with-display.sh "$gui_tests" --gtest_filter='Standalone.*' > "$scratch/standalone.log" 2>&1 \
    && grep -q '^\[  PASSED  \] 1 test' "$scratch/standalone.log"; then
    pass "$root/usr/bin/subkarn started, showed the editor and quit"
else
    fail "the packaged Standalone application:"
    tail -n 30 "$scratch/standalone.log" >&2
fi

echo
if [ "$failures" -gt 0 ]; then
    echo "package test: $failures failure(s)" >&2
    exit 1
fi
echo "package test: passed ($deb built, checked and loaded)"
