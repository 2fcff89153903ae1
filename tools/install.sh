#!/usr/bin/env bash
# Installs Subkarn for the current user:
#   - the plug-in into ~/.clap/Subkarn.clap, where CLAP hosts look;
#   - the factory presets into the product's presets folder,
#     ${XDG_DATA_HOME:-~/.local/share}/Quorvia/Presets/Subkarn/Factory/,
#     where a new instance finds "00 - INIT".
#
# A factory preset the user has changed is never overwritten: the folder
# keeps a manifest of what was installed, and a file is replaced only when
# it is missing or still holds exactly what was installed last time.
#
# Usage: tools/install.sh [--build-dir DIR]
#   DIR defaults to $SUBKARN_BUILD_DIR, else build/ in the repository. It must
#   hold the built plug-in (plugin/Subkarn.clap) and bin/subkarn-presets.

set -euo pipefail

die() { echo "install.sh: $*" >&2; exit 1; }

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SUBKARN_BUILD_DIR:-$repo/build}"

while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir)  [ $# -ge 2 ] || die "--build-dir needs a folder"; build="$2"; shift 2 ;;
        --build-dir=*) build="${1#--build-dir=}"; shift ;;
        -h|--help)    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *)            die "unknown option $1 (see --help)" ;;
    esac
done

plugin="$build/plugin/Subkarn.clap"
presets_tool="$build/bin/subkarn-presets"
[ -f "$plugin" ] || die "no built plug-in at $plugin (build the subkarn_clap target, or give --build-dir)"
[ -x "$presets_tool" ] || die "no $presets_tool (build the subkarn-presets target, or give --build-dir)"
[ -n "${HOME:-}" ] || die "HOME is not set"

# The same rule as the plug-in's settings store: an absolute XDG_DATA_HOME,
# else ~/.local/share.
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in
    /*) ;;
    *)  data_home="$HOME/.local/share" ;;
esac
factory="$data_home/Quorvia/Presets/Subkarn/Factory"
manifest="$factory/.factory-manifest"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The plug-in: replaced as a whole, by a rename, so a host scanning at this
# moment never sees half a file.
mkdir -p "$HOME/.clap"
cp "$plugin" "$HOME/.clap/.Subkarn.clap.partial"
mv -f "$HOME/.clap/.Subkarn.clap.partial" "$HOME/.clap/Subkarn.clap"
echo "plug-in:  $HOME/.clap/Subkarn.clap"

# The factory presets, freshly written by the plug-in's own state writer.
"$presets_tool" "$scratch" || die "writing the factory presets failed"
mkdir -p "$factory"

hash_of() { sha256sum "$1" | cut -d' ' -f1; }

# Hash recorded at the last install, or nothing.
recorded_hash() {
    [ -f "$manifest" ] || return 0
    awk -F'\t' -v n="$1" '{ sub(/\r$/, "") } $2 == n { print $1; exit }' "$manifest"
}

new_manifest="$scratch/manifest"
: > "$new_manifest"
installed=0 kept=0 current=0
for source in "$scratch"/Factory/*.qvp; do
    name="$(basename "$source")"
    target="$factory/$name"
    new="$(hash_of "$source")"
    old="$(recorded_hash "$name")"
    if [ -e "$target" ]; then
        now="$(hash_of "$target")"
        if [ "$now" = "$new" ]; then
            printf '%s\t%s\n' "$new" "$name" >> "$new_manifest"
            current=$((current + 1))
            continue
        fi
        if [ -z "$old" ] || [ "$now" != "$old" ]; then
            echo "kept:     $name (changed since it was installed)"
            # Still the old record, so a later install knows it was edited.
            if [ -n "$old" ]; then
                printf '%s\t%s\n' "$old" "$name" >> "$new_manifest"
            fi
            kept=$((kept + 1))
            continue
        fi
    fi
    cp "$source" "$factory/.$name.partial"
    mv -f "$factory/.$name.partial" "$target"
    printf '%s\t%s\n' "$new" "$name" >> "$new_manifest"
    installed=$((installed + 1))
done

# Records of presets no longer shipped stay, so their files stay protected.
if [ -f "$manifest" ]; then
    while IFS=$'\t' read -r h n; do
        if [ -n "$n" ] && [ ! -e "$scratch/Factory/$n" ]; then
            printf '%s\t%s\n' "$h" "$n" >> "$new_manifest"
        fi
    done < "$manifest"
fi
cp "$new_manifest" "$manifest.partial"
mv -f "$manifest.partial" "$manifest"

echo "presets:  $factory ($installed written, $current already current, $kept kept as edited)"
