#!/usr/bin/env python3
"""Draws Corvane's own pointer and icon files and writes them beside this folder:

  HAND-M.CUR   the hand pointer shown over command buttons (a Windows .CUR, 32x32, 32 bpp)
  drag.ico     the pointer of the file list while an entry is dragged (a Windows .ICO)
  corvane.png  the program's window icon (64x64 PNG)

Shapes are signed-distance functions, sampled 4x4 per pixel so the edges are smooth.
Only the Python standard library is used, so the files can be redrawn anywhere:
    python3 resources/tools/draw_pointers.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)
SS = 4  # samples per pixel side


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def rounded_box(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def polygon(points):
    def d(x, y):
        inside, best = False, 1e9
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            best = min(best, capsule(ax, ay, bx, by, 0)(x, y))
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def render(size, layers):
    """layers: list of (sdf, rgba); later layers paint over earlier ones."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    colour = (0, 0, 0, 0)
                    for sdf, rgba in layers:
                        if sdf(x, y) < 0:
                            colour = rgba
                    a = colour[3] / 255.0
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], round(alpha * 255)))
        pixels.append(row)
    return pixels


def outlined(shape, width, line, fill):
    return [(lambda x, y: shape(x, y) - width, line), (shape, fill)]


def dib(pixels):
    """The image part of an .ICO/.CUR entry: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + xor + bytes(mask)


def icon_file(pixels, kind, hotspot=(0, 0)):
    """kind 1 writes an icon, kind 2 a cursor with its hotspot."""
    size = len(pixels)
    image = dib(pixels)
    planes_or_x, bpp_or_y = (1, 32) if kind == 1 else hotspot
    entry = struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, planes_or_x, bpp_or_y,
                        len(image), 6 + 16)
    return struct.pack('<HHH', 0, kind, 1) + entry + image


def png_file(pixels):
    size = len(pixels)
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


INK = (34, 44, 56, 255)
PAPER = (255, 255, 255, 255)


def hand():
    # A pointing hand: the index finger up, three folded fingers, the thumb on the left.
    index = capsule(12.0, 3.2, 12.0, 16.0, 2.2)
    fingers = [capsule(x, 12.6 + dy, x, 17.0, 2.0) for x, dy in ((16.2, 0.0), (20.2, 0.8), (23.9, 2.2))]
    palm = rounded_box(9.8, 15.0, 25.9, 28.6, 3.2)
    thumb = capsule(6.0, 16.2, 10.6, 22.8, 2.0)
    silhouette = union(index, palm, thumb, *fingers)
    layers = outlined(silhouette, 1.15, INK, PAPER)
    # Creases between the folded fingers and above the thumb.
    for x in (14.2, 18.2, 22.1):
        layers.append((capsule(x, 13.5, x, 16.4, 0.45), INK))
    layers.append((capsule(10.3, 20.0, 11.5, 21.8, 0.45), INK))
    return render(32, layers)


def drag():
    # Two arrowheads pointing up and down around a grip: "move this entry up or down".
    up = polygon([(16, 2.5), (24.5, 11.5), (7.5, 11.5)])
    down = polygon([(16, 29.5), (7.5, 20.5), (24.5, 20.5)])
    grip = union(*[rounded_box(9.5, y, 22.5, y + 2.0, 1.0) for y in (12.8, 15.0, 17.2)])
    accent = (47, 93, 124, 255)
    return render(32, outlined(union(up, down), 1.1, INK, accent) + outlined(grip, 0.9, INK, PAPER))


def program_icon():
    # A page of text with one line picked out and lifted away: lines taken from a file.
    size = 64
    tile = rounded_box(2, 2, 62, 62, 12)
    page = rounded_box(15, 10, 45, 54, 3)
    lines = [rounded_box(20, y, 40, y + 2.6, 1.3) for y in (17, 23, 35, 41, 47)]
    pick = rounded_box(23, 28.2, 56, 33.8, 2.8)
    layers = [(tile, (47, 93, 124, 255)), (page, (250, 251, 252, 255))]
    layers += [(line, (160, 174, 188, 255)) for line in lines]
    layers += [(lambda x, y: pick(x, y) - 1.4, (34, 44, 56, 255)), (pick, (242, 178, 62, 255))]
    return render(size, layers)


def main():
    with open(os.path.join(OUT, 'HAND-M.CUR'), 'wb') as f:
        f.write(icon_file(hand(), 2, hotspot=(12, 1)))
    with open(os.path.join(OUT, 'drag.ico'), 'wb') as f:
        f.write(icon_file(drag(), 1))
    with open(os.path.join(OUT, 'corvane.png'), 'wb') as f:
        f.write(png_file(program_icon()))


if __name__ == '__main__':
    main()
