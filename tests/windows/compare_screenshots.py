#!/usr/bin/env python3
"""Compares two screenshots of the editor (8-bit RGB PNGs of one size, as
mvhost writes them), allowing for fonts' anti-aliasing: a glyph's edge may
differ, the panel may not. Prints the figures; fails when more than
MAX_PERCENT of the pixels differ by more than 64 in a channel, or when the
mean difference per channel exceeds MAX_MEAN.

    compare_screenshots.py A.png B.png [MAX_PERCENT [MAX_MEAN]]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editor_x11"))
from locate_colour import read_png  # noqa: E402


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
