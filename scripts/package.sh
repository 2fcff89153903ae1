#!/usr/bin/env bash
# Builds the Debian package of Subkarn, out/subkarn_<version>_<arch>.deb:
# the CLAP, VST3 and LV2 plug-ins in /usr/lib/{clap,vst3,lv2}, the
# application /usr/bin/subkarn with its menu entry and icon, the renderer
# /usr/bin/subkarn-render, their manual pages and the factory presets in
# /usr/share/subkarn/presets/Factory/.
#
# It builds in build/ with the main command's configuration (Release,
# precompiled headers; scripts/main.sh) or whatever build/ was configured
# with before (the test command's release preset), installs that build
# into a staging folder with `cmake --install`, and makes the package from
# it: binaries stripped, documentation compressed, dependencies taken from
# the binaries by dpkg-shlibdeps. Check it with `lintian out/subkarn_*.deb`.
#
# Usage: scripts/package.sh [--build-dir DIR] [--output DIR]
#   DIR defaults to build/ and out/ in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

die() { echo "package.sh: $*" >&2; exit 1; }
step() { echo; echo "==== $* ===="; }

build="$repo/build" out="$repo/out"
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) [ $# -ge 2 ] || die "--build-dir needs a folder"; build="$2"; shift 2 ;;
        --output)    [ $# -ge 2 ] || die "--output needs a folder"; out="$2"; shift 2 ;;
        -h|--help)   sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *)           die "unknown option $1 (see --help)" ;;
    esac
done
mkdir -p "$out"
build="$(cd "$(dirname "$build")" && pwd)/$(basename "$build")"
out="$(cd "$out" && pwd)"

step "packages"
scripts/install-deps.sh

step "build"
export CCACHE_BASEDIR="$repo" CCACHE_SLOPPINESS=time_macros
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# As the main command: a new build folder gets no tests and precompiled
# headers; a folder configured before keeps its choices, but never ships
# a sanitizer's or fuzzer's instrumented code.
options=(-DCMAKE_BUILD_TYPE=Release)
cache="$build/CMakeCache.txt"
if [ -f "$cache" ]; then
    for instrumented in SUBKARN_SANITIZE SUBKARN_TSAN SUBKARN_FUZZ; do
        if grep -qE "^$instrumented:BOOL=(ON|TRUE|1|YES)$" "$cache"; then
            die "$build is configured with $instrumented; give a release build folder (--build-dir)"
        fi
    done
else
    options+=(-DSUBKARN_BUILD_TESTS=OFF -DSUBKARN_BUILD_BENCH=OFF -DSUBKARN_PCH=ON)
fi
cmake -S . -B "$build" "${options[@]}" "${launcher[@]}"
cmake --build "$build" -j"$(nproc)" --target subkarn_clap subkarn_formats_VST3 subkarn_formats_LV2 \
    subkarn_formats_Standalone subkarn-render subkarn-presets subkarn_assets

step "staging"
work="$build/package"
root="$work/debian/subkarn" # where the Debian tools expect the package's files
rm -rf "$work"
mkdir -p "$work/debian" "$root"
cp packaging/debian/control packaging/debian/changelog "$work/debian/"

version="$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)"
project_version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")"
[ "$version" = "$project_version" ] \
    || die "packaging/debian/changelog is at $version, the project at $project_version: add a changelog entry"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
# Every date in the package is the changelog's, so the same sources give
# the same package.
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l packaging/debian/changelog -S Timestamp)"
export SOURCE_DATE_EPOCH

umask 022
DESTDIR="$root" cmake --install "$build" --prefix /usr

docs="$root/usr/share/doc/subkarn"
mkdir -p "$docs"
cp packaging/debian/copyright "$docs/copyright"
# A native package: its Debian changelog is the changelog.
gzip -9nc packaging/debian/changelog > "$docs/changelog.gz"
# lintian reports nothing above its informational notes today; a tag that
# is not fixed gets a line with its reason in packaging/debian/lintian-overrides.
if [ -f packaging/debian/lintian-overrides ]; then
    install -D -m 644 packaging/debian/lintian-overrides "$root/usr/share/lintian/overrides/subkarn"
fi
gzip -9nf "$root"/usr/share/man/man1/*.1

# Binaries without symbols and notes, as Debian ships them (the symbols the
# hosts look up are dynamic ones and stay); shared objects are not
# executable.
is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = "7f454c46" ]; }
elves=()
while IFS= read -r -d '' file; do
    is_elf "$file" || continue
    elves+=("$file")
    case "$file" in
        "$root"/usr/bin/*) strip --remove-section=.comment --remove-section=.note "$file" ;;
        *)                 strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
                           chmod 644 "$file" ;;
    esac
done < <(find "$root" -type f -print0)
[ ${#elves[@]} -gt 0 ] || die "no binaries were installed into $root"

step "control"
(
    cd "$work"
    mkdir -p "$root/DEBIAN"
    dpkg-shlibdeps -Tdebian/subkarn.substvars "${elves[@]#"$work"/}"
    dpkg-gencontrol -psubkarn -ldebian/changelog -cdebian/control -Tdebian/subkarn.substvars \
        -P"$root" -fdebian/files
)
(
    cd "$root"
    find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum > DEBIAN/md5sums
)
find "$root" -newermt "@$SOURCE_DATE_EPOCH" -print0 | xargs -0r touch --no-dereference --date="@$SOURCE_DATE_EPOCH"

step "package"
deb="$out/subkarn_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$root" "$deb"
sed -n 's/^Depends: /Depends:    /p; s/^Recommends: /Recommends: /p' "$root/DEBIAN/control"
echo "Package:    $deb"
echo "Install it: sudo apt install $deb"
