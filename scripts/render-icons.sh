#!/usr/bin/env bash
# Renders the program's icon from its SVG drawing into the PNG sizes the desktop asks for.
# Needs rsvg-convert (Debian: librsvg2-bin); the PNGs are committed, so building does not.
set -euo pipefail
cd "$(dirname "$0")/../src/ui/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" varnoke.svg -o "varnoke-$size.png"
done
# The Windows icon holds the PNGs as they are (an ICO may carry PNG images, since Vista).
python3 - varnoke.ico 16 24 32 48 64 128 256 <<'PY'
import struct, sys
sizes = [int(s) for s in sys.argv[2:]]
images = [open(f"varnoke-{s}.png", "rb").read() for s in sizes]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in zip(sizes, images):
    out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(sys.argv[1], "wb").write(out + b"".join(images))
PY
