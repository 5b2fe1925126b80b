#!/usr/bin/env python3
"""Draws the carrier image, assets/images/icon.png: a green hexagon emblem with a
chevron "V" on a dark rounded tile. Pure Python (zlib only), so it runs anywhere and
always gives the same bytes. The file ends exactly with its IEND chunk.

  make_icon.py [TARGET]                 the carrier image (128 x 128)
  make_icon.py --size N TARGET          the same design at N x N (desktop icons)
  make_icon.py --svg TARGET             the same design as a scalable SVG"""
import math
import pathlib
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # supersampling per axis, for smooth edges


def hexval(code, alpha=1.0):
    return (int(code[1:3], 16) / 255, int(code[3:5], 16) / 255, int(code[5:7], 16) / 255, alpha)


TILE = hexval("#050a0b")
EDGE = hexval("#00ff88")
RING = hexval("#00ff88", 0.85)
INNER = hexval("#0a2a1f")
MARK = hexval("#00ff88")
ACCENT = hexval("#00d9ff")


def rounded_square(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def hexagon(x, y, r):
    # pointy-top regular hexagon of circumradius r
    kx, ky, kz = -0.866025404, 0.5, 0.577350269
    px, py = abs(y), abs(x)
    d = 2 * min(kx * px + ky * py, 0)
    px, py = px - d * kx, py - d * ky
    px -= min(max(px, -kz * r * 0.866025404), kz * r * 0.866025404)
    py -= r * 0.866025404
    return math.hypot(px, py) * (1 if py > 0 else -1)


def segment(x, y, ax, ay, bx, by):
    pax, pay, bax, bay = x - ax, y - ay, bx - ax, by - ay
    h = max(0.0, min(1.0, (pax * bax + pay * bay) / (bax * bax + bay * bay)))
    return math.hypot(pax - bax * h, pay - bay * h)


def shade(x, y):
    """Colour of the point (x, y), centred coordinates in pixels."""
    layers = []
    tile = rounded_square(x, y, 62, 20)
    if tile <= 0:
        layers.append(TILE)
    if -3.5 <= tile <= 0:
        layers.append(EDGE)
    hx = hexagon(x, y, 46)
    if hx <= 0:
        layers.append(INNER)
    if abs(hx + 2.5) <= 2.5:
        layers.append(RING)
    chevron = min(segment(x, y, -19, -17, 0, 19), segment(x, y, 19, -17, 0, 19))
    if chevron <= 6.5:
        layers.append(MARK)
    if math.hypot(x, y + 27) <= 4.5:
        layers.append(ACCENT)
    r = g = b = a = 0.0
    for lr, lg, lb, la in layers:  # "over" compositing, premultiplied
        r, g, b, a = lr * la + r * (1 - la), lg * la + g * (1 - la), lb * la + b * (1 - la), la + a * (1 - la)
    return r, g, b, a


def render(size):
    rows = []
    step = 1 / SAMPLES
    scale = SIZE / size  # the design is drawn in a 128-pixel square
    for py in range(size):
        row = bytearray([0])  # filter type: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) * step) * scale - SIZE / 2
                    y = (py + (sy + 0.5) * step) * scale - SIZE / 2
                    for i, v in enumerate(shade(x, y)):
                        acc[i] += v
            n = SAMPLES * SAMPLES
            r, g, b, a = (v / n for v in acc)
            if a > 0:
                r, g, b = r / a, g / a, b / a
            row += bytes(round(max(0.0, min(1.0, v)) * 255) for v in (r, g, b, a))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bytes(size=SIZE):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(size), 9))
            + chunk(b"IEND", b""))


def svg_text():
    """The same shapes as shade() draws, as vectors in the 128-unit square."""
    hexagon_points = " ".join(
        f"{64 + 46 * math.sin(math.radians(a)):.3f},{64 - 46 * math.cos(math.radians(a)):.3f}"
        for a in range(0, 360, 60))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect x="2" y="2" width="124" height="124" rx="20" fill="#050a0b"/>
  <rect x="3.75" y="3.75" width="120.5" height="120.5" rx="18.25" fill="none" stroke="#00ff88" stroke-width="3.5"/>
  <polygon points="{hexagon_points}" fill="#0a2a1f"/>
  <polygon points="{hexagon_points}" fill="none" stroke="#00ff88" stroke-opacity="0.85" stroke-width="5"
           transform="translate(64 64) scale(0.946) translate(-64 -64)"/>
  <polyline points="45,47 64,83 83,47" fill="none" stroke="#00ff88" stroke-width="13" stroke-linecap="round"
            stroke-linejoin="round"/>
  <circle cx="64" cy="37" r="4.5" fill="#00d9ff"/>
</svg>
"""


if __name__ == "__main__":
    args = sys.argv[1:]
    size, svg = SIZE, False
    if args[:1] == ["--size"]:
        size, args = int(args[1]), args[2:]
    elif args[:1] == ["--svg"]:
        svg, args = True, args[1:]
    target = pathlib.Path(args[0]) if args else \
        pathlib.Path(__file__).resolve().parent.parent / "assets" / "images" / "icon.png"
    target.parent.mkdir(parents=True, exist_ok=True)
    if svg:
        target.write_text(svg_text())
    else:
        target.write_bytes(png_bytes(size))
    print(f"wrote {target} ({target.stat().st_size} bytes)")
