#!/usr/bin/env python3
"""Draws the settlement scheme's logo, a 200 x 100 RGBA PNG: three soil strata under a slab in a rounded
frame, on a transparent ground. Standard library only; run it from this folder to rewrite logo_200x100.png."""
import struct
import zlib

W, H = 200, 100


def inside_rounded(x, y, x1, y1, x2, y2, r):
    if not (x1 <= x <= x2 and y1 <= y <= y2):
        return False
    cx = min(max(x, x1 + r), x2 - r)
    cy = min(max(y, y1 + r), y2 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    if not inside_rounded(px, py, 4, 8, 196, 92, 14):
        return (0, 0, 0, 0)
    if not inside_rounded(px, py, 7, 11, 193, 89, 11):
        return (40, 60, 110, 255)  # frame
    if 30 <= px <= 170 and 22 <= py <= 32:
        return (150, 150, 150, 230)  # slab
    if 92 <= px <= 108 and 12 <= py <= 22:
        return (150, 150, 150, 230)  # column
    if py < 36:
        return (255, 255, 255, 120)
    stratum = int((py - 36) // 18)
    colours = [(222, 184, 135), (205, 133, 63), (160, 82, 45)]
    r, g, b = colours[min(stratum, 2)]
    if (px + py) % 8 < 1.5:  # hatching
        r, g, b = r // 2, g // 2, b // 2
    return (r, g, b, 200)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open("logo_200x100.png", "wb") as f:
    f.write(png)
