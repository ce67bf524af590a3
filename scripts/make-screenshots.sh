#!/usr/bin/env bash
# Makes the README's screenshots again: starts the built program on a private X server with a
# demo folder (a clip, a picture, a ZIP and a web page made here) and photographs
#   docs/screenshots/playing.png       a clip playing beside the file list
#   docs/screenshots/context-menu.png  the right-click menu of a file-list row
#   docs/screenshots/archive.png       a ZIP archive open in the file list's archive frame
# Needs: a build (scripts/setup.sh), Xvfb, xdotool, ImageMagick, ffmpeg, zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/docs/screenshots"
mkdir -p "$out"
for tool in Xvfb xdotool import ffmpeg zip; do
    command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing" >&2; exit 1; }
done
[ -x build/app/quillon ] || { echo "make-screenshots: build first (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private copy of the program, a home of its own, and the demo folder.
cp -r build/app "$work/app"
mkdir -p "$work/home/Videos"
demo="$work/home/Videos"
ffmpeg -v error -y -f lavfi -i testsrc2=duration=60:size=640x360:rate=25 \
    -f lavfi -i sine=duration=60 -c:v mpeg4 -q:v 3 -c:a libmp3lame -shortest "$demo/sample clip.avi"
ffmpeg -v error -y -f lavfi -i "mandelbrot=size=640x480" -frames:v 1 "$demo/picture.png"
(cd "$demo" && zip -q "photos.zip" picture.png)
cat > "$demo/page.html" <<'HTML'
<html><body><h1>Quillon</h1><p>A web page in the player window.</p></body></html>
HTML
mkdir -p "$work/app/shortcut"
printf '[Desktop Entry]\nType=Application\nName=Video editor\nExec=/usr/bin/true %%f\n' \
    > "$work/app/shortcut/動画エディタ.desktop"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "make-screenshots: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" QT_QPA_PLATFORM=xcb QUILLON_MPV_AO=null
export QUILLON_TEST_LOG="$work/test.log" QUILLON_DIALOG_LOG="$work/dialogs.log"
unset WAYLAND_DISPLAY XDG_DATA_HOME

"$work/app/quillon" "$demo" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do grep -q ready "$work/test.log" 2>/dev/null && break; sleep 0.1; done
list=$(xdotool search --onlyvisible --name 'ファイルリスト' | head -1)
[ -n "$list" ] || { echo "make-screenshots: the program did not start" >&2; exit 1; }
row() { echo $((288 + 7 + $1 * 14)); } # file-list rows: 14 pixels from 288 down

# Rows in name order: page.html, photos.zip, picture.png, sample clip.avi.
xdotool mousemove --window "$list" 40 "$(row 3)" click 1
sleep 5
import -window root "$out/playing.png"

xdotool mousemove --window "$list" 40 "$(row 2)" click 3
sleep 1
xdotool mousemove_relative 60 90
sleep 1
import -window root "$out/context-menu.png"
xdotool key Escape Escape
sleep 0.5

# The archive's entries play first; its picture shows a few seconds before the list walks on.
xdotool mousemove --window "$list" 40 "$(row 1)" click 1
sleep 1.5
import -window root "$out/archive.png"
echo "Screenshots written to $out"
