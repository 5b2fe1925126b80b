#!/usr/bin/env python3
"""Draws the carrier image, assets/images/icon.png: a green hexagon emblem with a
chevron "V" on a dark rounded tile. Pure Python (zlib only), so it runs anywhere and
always gives the same bytes. The file ends exactly with its IEND chunk."""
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


def render():
    rows = []
    step = 1 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) * step - SIZE / 2
                    y = py + (sy + 0.5) * step - SIZE / 2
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


def png_bytes():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "assets" / "images" / "icon.png"
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(png_bytes())
    print(f"wrote {target} ({target.stat().st_size} bytes)")
