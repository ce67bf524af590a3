#!/usr/bin/env bash
# Builds Quillon and installs it for the current user into ~/.local: the program folder in
# ~/.local/lib/quillon, the `quillon` and `quillon-tool` links in ~/.local/bin, the menu
# entries, the icons, the manual pages and the AppStream metainfo in ~/.local/share.
#   scripts/install-user.sh              build (with scripts/setup.sh) and install
#   scripts/install-user.sh --no-build   install what the build folder holds already
#   scripts/install-user.sh --remove     take away what the install made (settings stay)
# QUILLON_PREFIX (default ~/.local) and QUILLON_BUILD_DIR (default build) change the places.
#
# Quillon is offered in "Open with" for the types it plays; it is made the default for none of
# them (see the README for making it the default for videos). The only default written is the
# quillon: address scheme's, which nothing else handles, and only when no other is set.
#
# What the install made is recorded in the program folder (install-user.record): every file,
# the folders that were not there before, the caches it created and the scheme default it
# wrote. --remove takes away exactly that, keeps what the user or the program added (settings
# in the program folder keep that folder) and refreshes the caches that were there before.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${QUILLON_PREFIX:-$HOME/.local}"
prefix="${prefix%/}"
build="${QUILLON_BUILD_DIR:-build}"
config="${XDG_CONFIG_HOME:-$HOME/.config}"
mimeapps="$config/mimeapps.list"
appdir="$prefix/lib/quillon"
record="$appdir/install-user.record"
applications="$prefix/share/applications"
hicolor="$prefix/share/icons/hicolor"
handler_line="x-scheme-handler/quillon=quillon-url-handler.desktop"

refresh_caches() {
    # Each tool is optional; a cache the install created is not made again on removal.
    if [ -d "$applications" ] && command -v update-desktop-database >/dev/null &&
        { [ "${1:-}" = install ] || [ -f "$applications/mimeinfo.cache" ]; }; then
        update-desktop-database -q "$applications" || true
    fi
    if [ -d "$hicolor" ] && command -v gtk-update-icon-cache >/dev/null &&
        { [ "${1:-}" = install ] || [ -f "$hicolor/icon-theme.cache" ]; }; then
        gtk-update-icon-cache -q -t -f "$hicolor" || true
    fi
}

# The Desktop Entry form of one Exec argument: quoted, with the characters the quoting rules
# reserve escaped, then the backslashes of that escaped again for the string value.
exec_argument() {
    local a="$1"
    a="${a//\\/\\\\}"
    a="${a//\"/\\\"}"
    a="${a//\$/\\\$}"
    a="${a//\`/\\\`}"
    a="${a//\\/\\\\}"
    a="${a//%/%%}"
    printf '"%s"' "$a"
}

# Sets Exec= of an installed desktop entry to the launcher's absolute path (the desktop drops
# an entry whose program it cannot find on PATH, and ~/.local/bin often is not on it yet).
absolute_exec() {
    local entry="$1" field="$2" line out=""
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
            Exec=*) line="Exec=$(exec_argument "$prefix/bin/quillon") $field" ;;
        esac
        out+="$line"$'\n'
    done < "$entry"
    printf '%s' "$out" > "$entry"
}

# The line that sets the quillon: scheme's default in mimeapps.list, if any.
scheme_default() {
    [ -f "$mimeapps" ] || return 0
    awk '/^\[/ { d = ($0 == "[Default Applications]") }
         d && /^x-scheme-handler\/quillon=/ { print; exit }' "$mimeapps"
}

if [ "${1:-}" = "--remove" ]; then
    if [ ! -f "$record" ]; then
        echo "Nothing recorded as installed in $prefix ($record is missing)." >&2
        exit 1
    fi
    while IFS= read -r line; do
        kind="${line%% *}" path="${line#* }"
        case "$kind" in
            F | C) [ -d "$path" ] && [ ! -L "$path" ] || rm -f -- "$path" ;;
        esac
    done < "$record"
    if grep -qx 'S' "$record" && [ "$(scheme_default)" = "$handler_line" ]; then
        tmp="$(mktemp "$mimeapps.XXXXXX")"
        awk -v drop="$handler_line" '/^\[/ { d = ($0 == "[Default Applications]") }
             !(d && $0 == drop)' "$mimeapps" > "$tmp"
        # A file the install created and that now holds nothing but the empty section goes.
        if grep -qx 'M' "$record" && ! grep -qv '^\(\[Default Applications\]\)\?[[:space:]]*$' "$tmp"; then
            rm -f -- "$tmp" "$mimeapps"
        else
            cat "$tmp" > "$mimeapps"
            rm -f -- "$tmp"
        fi
    fi
    dirs="$(grep '^D ' "$record" | cut -c3- | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)"
    rm -f -- "$record"
    # Deepest first; a folder that holds something the install did not make stays.
    while IFS= read -r d; do
        [ -n "$d" ] && rmdir -- "$d" 2>/dev/null || true
    done <<< "$dirs"
    refresh_caches
    if [ -d "$appdir" ]; then
        echo "Removed. What the program wrote in $appdir (settings) stays there."
    else
        echo "Removed. Settings kept outside the program folder (~/.local/share/Quillon) stay."
    fi
    exit 0
fi

case "${1:-}" in
    "") bash scripts/setup.sh ;;
    --no-build) ;;
    *)
        echo "usage: scripts/install-user.sh [--no-build | --remove]" >&2
        exit 2
        ;;
esac
if [ ! -x "$build/app/quillon" ]; then
    echo "Nothing built in $build (scripts/setup.sh builds it)." >&2
    exit 1
fi

# What an earlier install made stays recorded as made by the install.
old=""
[ -f "$record" ] && old="$(cat "$record")"

# Install into a staging folder first to learn which files come and which folders are new.
stage="$(mktemp -d)"
trap 'rm -rf -- "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
new=""
while IFS= read -r -d '' f; do
    new+="F $prefix/${f#./}"$'\n'
done < <(cd "$stage$prefix" && find . \( -type f -o -type l \) -print0)
missing_dirs() {
    local d="$1"
    while [ ! -d "$d" ] && [ "$d" != / ] && [ -n "$d" ]; do
        new+="D $d"$'\n'
        d="$(dirname "$d")"
    done
}
missing_dirs "$prefix"
while IFS= read -r -d '' d; do
    [ -d "$prefix/${d#./}" ] || new+="D $prefix/${d#./}"$'\n'
done < <(cd "$stage$prefix" && find . -mindepth 1 -type d -print0)
[ -f "$applications/mimeinfo.cache" ] || new+="C $applications/mimeinfo.cache"$'\n'
[ -f "$hicolor/icon-theme.cache" ] || new+="C $hicolor/icon-theme.cache"$'\n'

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
absolute_exec "$applications/quillon.desktop" "%f"
absolute_exec "$applications/quillon-url-handler.desktop" "%u"

# The quillon: scheme goes to Quillon unless the user chose another handler.
if [ -z "$(scheme_default)" ]; then
    missing_dirs "$config"
    mkdir -p -- "$config"
    if [ ! -f "$mimeapps" ]; then
        new+="M"$'\n'
        printf '[Default Applications]\n%s\n' "$handler_line" > "$mimeapps"
    else
        tmp="$(mktemp "$mimeapps.XXXXXX")"
        awk -v add="$handler_line" '
            { print }
            $0 == "[Default Applications]" && !done { print add; done = 1 }
            END { if (!done) { print ""; print "[Default Applications]"; print add } }' \
            "$mimeapps" > "$tmp"
        cat "$tmp" > "$mimeapps"
        rm -f -- "$tmp"
    fi
    new+="S"$'\n'
fi

printf '%s\n%s' "$old" "$new" | grep -v '^$' | sort -u > "$record"
refresh_caches install

echo "Installed to $prefix. Start it with: quillon"
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "Note: $prefix/bin is not on your PATH; add it, or start $prefix/bin/quillon." ;;
esac
