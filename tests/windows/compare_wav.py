"""Compares two 32-bit float WAV files sample by sample: prints the largest
difference and how many samples differ; fails when the formats differ or
the largest difference passes the tolerance."""
import array
import sys


def samples(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        chunk = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = chunk[:16]
        elif tag == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None:
        sys.exit(f"{path}: no fmt or data chunk")
    values = array.array("f")
    values.frombytes(body[:len(body) // 4 * 4])
    if sys.byteorder != "little":
        values.byteswap()
    return fmt, values


def main():
    reference, candidate, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
    fmt_a, a = samples(reference)
    fmt_b, b = samples(candidate)
    if fmt_a != fmt_b or len(a) != len(b):
        sys.exit(f"formats differ: {len(a)} and {len(b)} samples")
    worst, where, differing = 0.0, 0, 0
    for i, (x, y) in enumerate(zip(a, b)):
        d = abs(x - y)
        if d:
            differing += 1
            if d > worst:
                worst, where = d, i
    peak = max((abs(x) for x in a), default=0.0)
    print(f"largest difference {worst:.3g} at sample {where}; {differing} of {len(a)} samples differ; "
          f"peak {peak:.4f}; tolerance {tolerance:g}")
    if peak <= 0.0:
        sys.exit("the reference is silent")
    sys.exit(1 if worst > tolerance else 0)


main()
