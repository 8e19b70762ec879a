#!/usr/bin/env python3
"""Synthesizes the default grain: a soft mallet tone on A3 with a slow
chorus, mono, 44.1 kHz, 24-bit PCM, 99,601 frames (about 2.26 s).

Deterministic: running it again gives the same bytes.
    python3 resources/make_default_grain.py resources/default_grain.wav
"""
import math
import random
import struct
import sys

RATE = 44100
FRAMES = 99601
BITS = 24
PEAK = 0.7  # about -3 dBFS

# (frequency ratio, level, decay time in seconds)
PARTIALS = [(1.0, 1.0, 0.95), (2.0, 0.45, 0.55), (3.0, 0.22, 0.35), (4.01, 0.10, 0.22), (5.98, 0.05, 0.15)]
FUNDAMENTAL = 220.0
DETUNE = (0.9985, 1.0, 1.0015)  # three voices, a gentle chorus
ATTACK = 0.012
FADE = 0.25


def sample(i):
    t = i / RATE
    value = 0.0
    for ratio, level, decay in PARTIALS:
        amp = level * math.exp(-t / decay)
        for k, d in enumerate(DETUNE):
            value += amp * math.sin(2 * math.pi * FUNDAMENTAL * ratio * d * t + k * 0.7)
    attack = math.sin(0.5 * math.pi * min(1.0, t / ATTACK)) ** 2
    left = (FRAMES - 1 - i) / RATE
    fade = 0.5 - 0.5 * math.cos(math.pi * min(1.0, left / FADE))
    return value * attack * fade


def main(path):
    raw = [sample(i) for i in range(FRAMES)]
    scale = PEAK / max(abs(v) for v in raw)
    rng = random.Random(20261214)
    full = (1 << (BITS - 1)) - 1
    data = bytearray()
    for v in raw:
        dither = (rng.random() - rng.random())  # triangular, one step wide
        q = int(round(v * scale * full + dither))
        q = max(-full - 1, min(full, q))
        data += struct.pack("<i", q)[:3]
    if len(data) % 2:
        pad = b"\0"
    else:
        pad = b""
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 3, 3, BITS)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data + pad
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "default_grain.wav")
