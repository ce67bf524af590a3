#!/usr/bin/env bash
# Puts Ruffle, the Flash engine's player, at the pinned version into BUILD/ruffle-npm, where
# the build takes its files from (nothing is fetched when the program runs).
#   scripts/ruffle.sh [BUILD]                            from the npm registry
#   QUILLON_RUFFLE_PACKAGE=FILE.tgz scripts/ruffle.sh [BUILD]   from a file made by `npm pack`
# Ruffle is optional: when it cannot be had, this says so once and ends with success, and the
# program is built without it (Flash movies are shown by the timeline engine).
set -euo pipefail
RUFFLE_VERSION=0.6.0
build="${1:-build}"
dest="$build/ruffle-npm/node_modules/@ruffle-rs/ruffle"

version_of() { # the version a package.json names
    sed -n 's/.*"version"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$1" | head -n 1
}

if [ -n "${QUILLON_RUFFLE_PACKAGE:-}" ]; then
    package="$QUILLON_RUFFLE_PACKAGE"
    unpacked="$(mktemp -d)"
    trap 'rm -rf -- "$unpacked"' EXIT
    if ! tar -xzf "$package" -C "$unpacked" 2>/dev/null || [ ! -f "$unpacked/package/ruffle.js" ] ||
        ! grep -q '"name"[[:space:]]*:[[:space:]]*"@ruffle-rs/ruffle"' "$unpacked/package/package.json"; then
        echo "ruffle.sh: $package is not a package of @ruffle-rs/ruffle (from npm pack)" >&2
        exit 1
    fi
    got="$(version_of "$unpacked/package/package.json")"
    [ "$got" = "$RUFFLE_VERSION" ] ||
        echo "Note: $package holds Ruffle $got; this program is tested with $RUFFLE_VERSION." >&2
    rm -rf -- "$dest"
    mkdir -p -- "$(dirname "$dest")"
    mv -- "$unpacked/package" "$dest"
    echo "Ruffle $got installed from $package."
    exit 0
fi

if [ -f "$dest/ruffle.js" ] && [ "$(version_of "$dest/package.json")" = "$RUFFLE_VERSION" ]; then
    exit 0
fi
mkdir -p -- "$build/ruffle-npm"
log="$(mktemp)"
trap 'rm -f -- "$log"' EXIT
reason="npm is not installed"
if command -v npm >/dev/null 2>&1; then
    if npm install --prefix "$build/ruffle-npm" --no-save --no-audit --no-fund --ignore-scripts \
        --fetch-retries=1 --fetch-timeout=60000 "@ruffle-rs/ruffle@$RUFFLE_VERSION" >"$log" 2>&1 &&
        [ -f "$dest/ruffle.js" ]; then
        exit 0
    fi
    reason="$(grep -m 1 -i 'error' "$log" | sed 's/^npm error //' || true)"
fi
# One message, whatever npm printed.
if [ -f "$dest/ruffle.js" ]; then
    echo "Ruffle $RUFFLE_VERSION could not be fetched from the npm registry ($reason); the" \
        "build keeps the Ruffle $(version_of "$dest/package.json") it has." >&2
else
    echo "Ruffle could not be fetched from the npm registry ($reason): Quillon is built" \
        "without it and shows Flash movies with its timeline engine" \
        "(QUILLON_RUFFLE_PACKAGE=FILE.tgz takes Ruffle $RUFFLE_VERSION from a file made by npm pack)." >&2
fi
exit 0
