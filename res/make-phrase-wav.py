#!/usr/bin/env python3
"""Writes phrase.wav: about 1.2 s of a voice-like phrase (three syllables of a
buzzing glottal tone shaped by vowel formants), 22 050 Hz, 16-bit, mono.
The audio items of the timeline draw its waveform."""
import math, struct, sys

RATE = 22050
syllables = [  # (start s, length s, pitch Hz, formants Hz)
    (0.05, 0.28, 150, (730, 1090, 2440)),   # "a"
    (0.40, 0.22, 170, (270, 2290, 3010)),   # "i"
    (0.70, 0.40, 135, (570, 840, 2410)),    # "o"
]
n = int(1.2 * RATE)
out = [0.0] * n
for start, length, pitch, formants in syllables:
    s0, s1 = int(start * RATE), int((start + length) * RATE)
    for i in range(s0, min(s1, n)):
        t = (i - s0) / RATE
        env = math.sin(math.pi * (i - s0) / (s1 - s0)) ** 0.7
        f0 = pitch * (1.0 - 0.15 * t / length)
        v = 0.0
        for h in range(1, 25):
            f = f0 * h
            amp = sum(1.0 / (1.0 + ((f - fm) / 90.0) ** 2) for fm in formants) / h ** 0.5
            v += amp * math.sin(2 * math.pi * f * t)
        out[i] += env * v
peak = max(abs(x) for x in out) or 1.0
data = b"".join(struct.pack("<h", int(x / peak * 26000)) for x in out)
hdr = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
hdr += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
hdr += b"data" + struct.pack("<I", len(data))
open(sys.argv[1] if len(sys.argv) > 1 else "phrase.wav", "wb").write(hdr + data)
