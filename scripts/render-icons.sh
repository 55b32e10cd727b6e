#!/usr/bin/env bash
# Renders the program's icon from its SVG drawing into the PNG sizes the desktop asks for.
# Needs rsvg-convert (Debian: librsvg2-bin); the PNGs are committed, so building does not.
set -euo pipefail
cd "$(dirname "$0")/../src/ui/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" varnoke.svg -o "varnoke-$size.png"
done
