#!/usr/bin/env python3
"""Writes videoeffectlogo.dll: the 17 x 17 badge drawn on timeline items that
carry video effects (a white four-pointed sparkle on a violet disc), as a
24-bit BMP picture."""
import math, struct, sys

W = H = 17
c = (W - 1) / 2
rows = []
for y in range(H):
    row = b""
    for x in range(W):
        dx, dy = x - c, y - c
        d = math.hypot(dx, dy)
        r, g, b = 255, 255, 255  # background: white like an item's face
        if d <= 8.2:
            k = max(0.0, min(1.0, 8.2 - d))
            base = (120 + int(40 * dy / 8), 60, 200 - int(30 * dy / 8))
            r, g, b = [int(bg * (1 - k) + v * k) for bg, v in zip((255, 255, 255), base)]
            # sparkle: a four-pointed star |dx|^0.5 + |dy|^0.5 <= 2.2
            s = math.sqrt(abs(dx)) + math.sqrt(abs(dy))
            if s <= 2.3:
                r, g, b = 255, 255, 255
            elif s <= 2.7:
                r, g, b = [int((v + 255 * 2) / 3) for v in (r, g, b)]
        row += bytes((b, g, r))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    rows.append(row)
pixels = b"".join(reversed(rows))
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
open(sys.argv[1] if len(sys.argv) > 1 else "videoeffectlogo.dll", "wb").write(head + info + pixels)
