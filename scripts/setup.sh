#!/usr/bin/env bash
# Installs what Quillon needs from Debian's packages, configures and builds it.
#   scripts/setup.sh            install and build
#   scripts/setup.sh run [ARG]  install, build and start the program
#   scripts/setup.sh test       install, build and run every test
#   scripts/setup.sh fuzz       install, build the fuzz targets and run each for a while
#   scripts/setup.sh deb        install, build and make the Debian package build/quillon_*.deb
# Ruffle (the Flash engine's player) comes from the npm registry, or from a file made by
# `npm pack` named by QUILLON_RUFFLE_PACKAGE; without either Quillon is built without it.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    # build tools
    cmake ninja-build g++ pkg-config git
    # Qt 6 and the libraries the program is built on
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-5compat-dev
    qt6-webengine-dev libgl-dev
    libmpv-dev libarchive-dev libasound2-dev libxrandr-dev zlib1g-dev liblzma-dev
    # desktop entries are launched through GIO (gio-2.0, gio-unix-2.0)
    libglib2.0-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox xdotool
    # the desktop's plumbing: the X saver held off (build), a private session bus, playerctl
    # for the MPRIS2 player, xset for the X saver
    libxss-dev dbus playerctl x11-xserver-utils
    # the browser extension's and bookmarklets' scripts are run in node by their tests
    nodejs
    # fixture makers and reference programs the tests and benchmarks compare with
    ffmpeg mpv zip unzip gcab jlha-utils libarchive-tools mediainfo imagemagick libvips-tools
    # picture plug-ins (PNG, WebP, TIFF, HEIF/AVIF) and the metafile reader
    libpng-dev libwebp-dev libtiff-dev libheif-dev libwmf-dev
    # fonts the Japanese interface is drawn with
    fonts-noto-cjk
    # Qt's own Japanese texts (standard dialogs and their buttons)
    qt6-translations-l10n
    # the CRC tool's CRC-32 (carry-less multiply)
    libdeflate-dev
    # validators of the installed desktop entry and AppStream metainfo
    appstream desktop-file-utils
    # the parsers' fuzz targets (libFuzzer with the sanitizers): scripts/setup.sh fuzz
    clang
    # the Debian package (scripts/setup.sh deb: dependencies from dpkg-shlibdeps) and the
    # install tests (the desktop's MIME defaults, the caches the install refreshes)
    dpkg-dev file xdg-utils gtk-update-icon-cache
)

# npm for Ruffle, the Flash engine's player (a Node.js from elsewhere may bring its own npm),
# unless Ruffle comes from a file
[ -n "${QUILLON_RUFFLE_PACKAGE:-}" ] || command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q "${missing[@]}"
    else
        echo "Quillon needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

# The fuzz targets build on their own, with clang, and each runs for a bounded time.
if [ "${1:-}" = "fuzz" ]; then
    cmake -S . -B build-fuzz -G Ninja -DQUILLON_FUZZ=ON -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ_SECONDS="${QUILLON_FUZZ_SECONDS:-30}" >/dev/null
    cmake --build build-fuzz
    exec ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$(nproc)"
fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# Ruffle, the Flash engine's player, at a pinned version into the build tree (nothing is
# fetched when the program runs); optional.
bash scripts/ruffle.sh build

cmake -S . -B build -G Ninja -DQUILLON_WERROR=$werror >/dev/null
cmake --build build

case "${1:-}" in
    run)
        shift
        exec build/app/quillon "$@"
        ;;
    deb)
        rm -f build/quillon_*.deb
        (cd build && cpack -G DEB)
        ls build/quillon_*.deb
        ;;
    test)
        # The engine and end-to-end tests open real windows: give them a display.
        jobs=$(nproc)
        if [ -z "${DISPLAY:-}" ]; then
            exec xvfb-run -a -s "-screen 0 1920x1080x24" \
                ctest --test-dir build --output-on-failure -j "$jobs"
        fi
        exec ctest --test-dir build --output-on-failure -j "$jobs"
        ;;
esac
