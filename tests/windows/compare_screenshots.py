#!/usr/bin/env python3
"""Compares two screenshots of the editor (8-bit RGB PNGs of one size, as
mvhost writes them), allowing for fonts' anti-aliasing: a glyph's edge may
differ, the panel may not. Prints the figures; fails when more than
MAX_PERCENT of the pixels differ by more than 64 in a channel, or when the
mean difference per channel exceeds MAX_MEAN.

    compare_screenshots.py A.png B.png [MAX_PERCENT [MAX_MEAN]]
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG: " + path)
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 2 or interlace != 0:
                raise SystemExit("only 8-bit RGB PNGs without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        if kind == 0:  # unfiltered, as mvhost writes its screenshots
            rows.append(raw[start + 1:start + 1 + stride])
            prev = rows[-1]
            continue
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def main():
    max_percent = float(sys.argv[3]) if len(sys.argv) > 3 else 2.0
    max_mean = float(sys.argv[4]) if len(sys.argv) > 4 else 3.0
    wa, ha, a = read_png(sys.argv[1])
    wb, hb, b = read_png(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 1
    differing, total = 0, 0
    for row_a, row_b in zip(a, b):
        for x in range(0, wa * 3, 3):
            d = [abs(row_a[x + i] - row_b[x + i]) for i in range(3)]
            total += sum(d)
            if max(d) > 64:
                differing += 1
    percent = 100.0 * differing / (wa * ha)
    mean = total / (wa * ha * 3)
    print(f"{percent:.3f}% of the pixels differ; mean difference {mean:.3f} per channel")
    return 0 if percent <= max_percent and mean <= max_mean else 1


if __name__ == "__main__":
    sys.exit(main())
