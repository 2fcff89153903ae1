#!/usr/bin/env bash
# Installs Subkarn for the current user:
#   - the CLAP plug-in into ~/.clap/Subkarn.clap,
#   - the VST3 plug-in into ~/.vst3/Subkarn.vst3,
#   - the LV2 plug-in into ~/.lv2/Subkarn.lv2,
#     each where hosts of that format look for a user's plug-ins;
#   - the Standalone application as ~/.local/bin/subkarn, with a menu entry
#     in ${XDG_DATA_HOME:-~/.local/share}/applications/ and its icon in the
#     desktop's icon theme (${XDG_DATA_HOME:-~/.local/share}/icons/hicolor/);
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
#   hold the built plug-ins (plugin/Subkarn.clap, plugin/VST3/Subkarn.vst3,
#   plugin/LV2/Subkarn.lv2), the application (plugin/Standalone/Subkarn) with
#   its icons (resources/art/app-icon-*.png) and bin/subkarn-presets.
#        tools/install.sh --uninstall [--purge]
#   removes the plug-ins, the application, its menu entry and icon. The user's
#   presets and settings stay; so do the factory presets, unless --purge is
#   given (a factory preset the user has changed stays even then).

set -euo pipefail

die() { echo "install.sh: $*" >&2; exit 1; }

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SUBKARN_BUILD_DIR:-$repo/build}"
uninstall=0 purge=0

while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir)  [ $# -ge 2 ] || die "--build-dir needs a folder"; build="$2"; shift 2 ;;
        --build-dir=*) build="${1#--build-dir=}"; shift ;;
        --uninstall)  uninstall=1; shift ;;
        --purge)      purge=1; shift ;;
        -h|--help)    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *)            die "unknown option $1 (see --help)" ;;
    esac
done
[ "$purge" -eq 0 ] || [ "$uninstall" -eq 1 ] || die "--purge goes with --uninstall"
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
app="$HOME/.local/bin/subkarn"
menu_entry="$data_home/applications/com.quorvia.subkarn.desktop"
icon_name="com.quorvia.subkarn"
icon_sizes="48 64 128 256"
icon_path() { echo "$data_home/icons/hicolor/${1}x${1}/apps/$icon_name.png"; }

hash_of() { sha256sum "$1" | cut -d' ' -f1; }

# Removes what an install put there, with what an interrupted install may
# have left beside it; the format folders go too once nothing else is in
# them. ~/.local/bin and the menu folder are every program's and stay.
uninstall() {
    local path name parent h n size removed=0
    local icons=()
    for size in $icon_sizes; do icons+=("$(icon_path "$size")"); done
    for path in "$HOME/.clap/Subkarn.clap" "$HOME/.vst3/Subkarn.vst3" "$HOME/.lv2/Subkarn.lv2" "$app" "$menu_entry" "${icons[@]}"; do
        name="$(basename "$path")"
        parent="$(dirname "$path")"
        if [ -e "$path" ] || [ -L "$path" ]; then
            rm -rf -- "$path"
            echo "removed:  $path"
        fi
        rm -rf -- "$path.partial" "$parent/.$name.partial" "$parent/.$name.old"
    done
    rmdir "$HOME/.clap" "$HOME/.vst3" "$HOME/.lv2" 2>/dev/null || true

    if [ "$purge" -eq 1 ]; then
        # Only what the manifest says was installed and still holds what was
        # installed: a preset the user changed or added is the user's.
        if [ -f "$manifest" ]; then
            while IFS=$'\t' read -r h n; do
                n="${n%$'\r'}"
                case "$n" in ""|.|..|*/*) continue ;; esac
                path="$factory/$n"
                [ -f "$path" ] || continue
                if [ "$(hash_of "$path")" = "$h" ]; then
                    rm -f -- "$path"
                    removed=$((removed + 1))
                else
                    echo "kept:     $path (changed since it was installed)"
                fi
            done < "$manifest"
        fi
        rm -f -- "$manifest" "$manifest.partial" "$factory"/.*.qvp.partial
        echo "removed:  $removed factory presets from $factory"
        rmdir "$factory" "$(dirname "$factory")" "$data_home/Quorvia/Presets" "$data_home/Quorvia" 2>/dev/null || true
    elif [ -d "$factory" ]; then
        echo "kept:     the factory presets in $factory (--uninstall --purge removes them)"
    fi
    echo "kept:     your presets and settings ($data_home/Quorvia/Presets/Subkarn/, $data_home/Quorvia/Settings/, $HOME/.config/Subkarn.settings)"
}

if [ "$uninstall" -eq 1 ]; then
    uninstall
    exit 0
fi

plugin="$build/plugin/Subkarn.clap"
vst3="$build/plugin/VST3/Subkarn.vst3"
lv2="$build/plugin/LV2/Subkarn.lv2"
standalone="$build/plugin/Standalone/Subkarn"
presets_tool="$build/bin/subkarn-presets"
[ -f "$plugin" ] || die "no built plug-in at $plugin (build the subkarn_clap target, or give --build-dir)"
[ -f "$vst3/Contents/x86_64-linux/Subkarn.so" ] || die "no built VST3 bundle at $vst3 (build the subkarn_formats_VST3 target, or give --build-dir)"
[ -f "$lv2/manifest.ttl" ] && [ -f "$lv2/Subkarn.so" ] || die "no built LV2 bundle at $lv2 (build the subkarn_formats_LV2 target, or give --build-dir)"
[ -x "$standalone" ] || die "no built application at $standalone (build the subkarn_formats_Standalone target, or give --build-dir)"
[ -x "$presets_tool" ] || die "no $presets_tool (build the subkarn-presets target, or give --build-dir)"
for size in $icon_sizes; do
    [ -f "$build/resources/art/app-icon-$size.png" ] || die "no application icon at $build/resources/art/app-icon-$size.png (build the subkarn_formats_Standalone target, or give --build-dir)"
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A file replaced as a whole, by a rename, so a host scanning at this moment
# never sees half a file.
install_file() { # source target mode
    mkdir -p "$(dirname "$2")"
    cp "$1" "$2.partial"
    chmod "$3" "$2.partial"
    mv -f "$2.partial" "$2"
}

# A bundle (a folder) is copied complete beside the old one and then renamed
# into place, so a scanning host sees the old bundle or the new one, never a
# mix, and nothing of an older build stays inside it.
install_bundle() { # source target
    local parent name
    parent="$(dirname "$2")"
    name="$(basename "$2")"
    mkdir -p "$parent"
    rm -rf "$parent/.$name.partial" "$parent/.$name.old"
    cp -R "$1" "$parent/.$name.partial"
    if [ -e "$2" ]; then
        mv "$2" "$parent/.$name.old"
    fi
    mv "$parent/.$name.partial" "$2"
    rm -rf "$parent/.$name.old"
}

install_file "$plugin" "$HOME/.clap/Subkarn.clap" 644
echo "CLAP:     $HOME/.clap/Subkarn.clap"
install_bundle "$vst3" "$HOME/.vst3/Subkarn.vst3"
echo "VST3:     $HOME/.vst3/Subkarn.vst3"
install_bundle "$lv2" "$HOME/.lv2/Subkarn.lv2"
echo "LV2:      $HOME/.lv2/Subkarn.lv2"

# The application, its icon in every size the artwork has, and a menu
# entry that starts it.
install_file "$standalone" "$app" 755
for size in $icon_sizes; do
    install_file "$build/resources/art/app-icon-$size.png" "$(icon_path "$size")" 644
done
mkdir -p "$(dirname "$menu_entry")"
# The desktop-entry quoting of the path: \ " ` $ escaped, % doubled.
exec_path="$(printf '%s' "$app" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')"
cat > "$scratch/subkarn.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Subkarn
GenericName=Octaver
Comment=Analog-modelled octaver for bass and guitar
Exec="$exec_path"
Icon=$icon_name
Categories=AudioVideo;Audio;
Terminal=false
DESKTOP
install_file "$scratch/subkarn.desktop" "$menu_entry" 644
echo "app:      $app (menu entry $menu_entry)"

# The factory presets, freshly written by the plug-in's own state writer.
"$presets_tool" "$scratch" || die "writing the factory presets failed"
mkdir -p "$factory"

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
