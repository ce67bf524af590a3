#!/usr/bin/env bash
# Renders the PNG icons from quillon.svg (ImageMagick). Run again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for s in 16 32 48 64 128 256; do
    convert -background none -density 300 quillon.svg -resize "${s}x${s}" -depth 8 "quillon-$s.png"
done
