#!/usr/bin/env bash
# Builds Quillon and installs it for the current user into ~/.local: the program folder in
# ~/.local/lib/quillon, the `quillon` launcher in ~/.local/bin, the menu entry, the icons and
# the AppStream metainfo in ~/.local/share.
#   scripts/install-user.sh            build (with scripts/setup.sh) and install
#   scripts/install-user.sh --remove   take the installed files away again (settings stay)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${QUILLON_PREFIX:-$HOME/.local}"

if [ "${1:-}" = "--remove" ]; then
    if [ ! -f build/install_manifest.txt ]; then
        echo "Nothing recorded as installed (build/install_manifest.txt is missing)." >&2
        exit 1
    fi
    xargs -d '\n' rm -f -- < build/install_manifest.txt
    rm -f "$prefix/bin/quillon"
    echo "Removed. Settings in $prefix/lib/quillon (if any) and ~/.local/share/Quillon stay."
    exit 0
fi

bash scripts/setup.sh
cmake --install build --prefix "$prefix"

# Let the desktop find the new entry and icons right away (each tool is optional).
if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
fi
if command -v xdg-mime >/dev/null; then
    xdg-mime default quillon-url-handler.desktop x-scheme-handler/quillon || true
fi

echo "Installed to $prefix. Start it with: quillon"
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "Note: $prefix/bin is not on your PATH; add it, or start $prefix/bin/quillon." ;;
esac
