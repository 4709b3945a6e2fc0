#!/usr/bin/env python3
"""Synthesises the program's background music, a calm loop for the night sky, and encodes it as MP3.

Usage: gen_music.py OUT_FILE [--lame LAME] [--wav WAV_FILE] [--seconds N]

Slow pad chords (C major 9, A minor 9, F major 7 with a raised eleventh, G suspended, back home),
sparse bell notes from the pentatonic scale as twinkling stars, and a small Schroeder reverb.
Everything comes from fixed numbers and a seeded random generator, so the same input gives the
same sound; lame turns the 16-bit stereo WAV into the MP3 stream the player reads.
"""
import argparse
import array
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
SECONDS = 48.0

# Chords as MIDI note numbers, each held for an equal share of the piece, overlapping softly.
CHORDS = [
    [48, 55, 59, 62, 64],   # C major 9
    [45, 52, 55, 59, 60],   # A minor 9
    [41, 48, 52, 57, 59],   # F major 7 with raised eleventh
    [43, 50, 55, 57, 60],   # G suspended
]
PENTATONIC = [72, 74, 76, 79, 81, 84, 86, 88]


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add_pad(left, right, note, start, length, level):
    """A soft tone of two slightly detuned sines and a quiet octave, slow in and slow out."""
    attack, release = 3.0, 4.0
    n0 = int(start * RATE)
    count = int(length * RATE)
    f = midi_hz(note)
    w1 = 2.0 * math.pi * f * 1.0015 / RATE
    w2 = 2.0 * math.pi * f * 0.9985 / RATE
    w3 = 2.0 * math.pi * f * 2.0 / RATE
    pan = 0.5 + 0.3 * math.sin(note)
    gl, gr = level * math.cos(pan * math.pi / 2), level * math.sin(pan * math.pi / 2)
    total = len(left)
    sin = math.sin
    for i in range(count):
        k = n0 + i
        if k >= total:
            break
        t = i / RATE
        env = min(1.0, t / attack, (length - t) / release)
        if env <= 0.0:
            continue
        env = env * env * (3.0 - 2.0 * env)
        s = (sin(w1 * i) + sin(w2 * i) + 0.25 * sin(w3 * i)) * env
        left[k] += s * gl
        right[k] += s * gr


def add_bell(left, right, note, start, level, pan):
    """A struck glassy tone: a fundamental with two inharmonic partials, decaying over seconds."""
    n0 = int(start * RATE)
    count = int(4.5 * RATE)
    f = midi_hz(note)
    w = 2.0 * math.pi * f / RATE
    gl, gr = level * math.cos(pan * math.pi / 2), level * math.sin(pan * math.pi / 2)
    total = len(left)
    sin, exp = math.sin, math.exp
    for i in range(count):
        k = n0 + i
        if k >= total:
            break
        t = i / RATE
        onset = min(1.0, t / 0.004)
        s = onset * (exp(-t * 1.1) * sin(w * i) + 0.35 * exp(-t * 2.3) * sin(2.76 * w * i)
                     + 0.12 * exp(-t * 4.0) * sin(5.4 * w * i))
        left[k] += s * gl
        right[k] += s * gr


def reverb(signal, combs, allpasses, wet):
    """Schroeder reverb: parallel feedback combs, then series all-pass filters."""
    n = len(signal)
    out = [0.0] * n
    for delay, feedback in combs:
        buf = [0.0] * delay
        pos = 0
        for i in range(n):
            y = buf[pos]
            buf[pos] = signal[i] + y * feedback
            out[i] += y
            pos += 1
            if pos == delay:
                pos = 0
    scale = 1.0 / len(combs)
    out = [x * scale for x in out]
    for delay, gain in allpasses:
        buf = [0.0] * delay
        pos = 0
        for i in range(n):
            b = buf[pos]
            x = out[i]
            y = -gain * x + b
            buf[pos] = x + gain * y
            out[i] = y
            pos += 1
            if pos == delay:
                pos = 0
    return [d + wet * r for d, r in zip(signal, out)]


def synthesise(seconds):
    total = int(seconds * RATE)
    left = [0.0] * total
    right = [0.0] * total
    share = seconds / len(CHORDS)
    for index, chord in enumerate(CHORDS):
        start = index * share - (1.5 if index else 0.0)
        length = share + (3.0 if index < len(CHORDS) - 1 else 1.5)
        for note in chord:
            add_pad(left, right, note, max(0.0, start), length, 0.05)
    rng = random.Random(1977)
    t = 1.2
    while t < seconds - 5.0:
        add_bell(left, right, rng.choice(PENTATONIC), t, 0.09 + 0.05 * rng.random(), 0.2 + 0.6 * rng.random())
        t += 1.3 + 2.2 * rng.random()
    left = reverb(left, [(1557, 0.84), (1617, 0.83), (1491, 0.85), (1422, 0.84)], [(225, 0.5), (556, 0.5)], 0.6)
    right = reverb(right, [(1580, 0.84), (1640, 0.83), (1514, 0.85), (1445, 0.84)], [(248, 0.5), (579, 0.5)], 0.6)
    # Gentle fade in and out, so the piece can start again without a click.
    fade_in, fade_out = int(2.0 * RATE), int(3.0 * RATE)
    peak = max(1e-9, max(max(abs(x) for x in left), max(abs(x) for x in right)))
    gain = 0.7 / peak
    samples = array.array("h")
    for i in range(total):
        g = gain * min(1.0, i / fade_in, (total - 1 - i) / fade_out)
        samples.append(int(round(max(-1.0, min(1.0, left[i] * g)) * 32767)))
        samples.append(int(round(max(-1.0, min(1.0, right[i] * g)) * 32767)))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--lame", default="lame")
    parser.add_argument("--wav", help="also keep the WAV here")
    parser.add_argument("--seconds", type=float, default=SECONDS)
    args = parser.parse_args()
    samples = synthesise(args.seconds)
    with tempfile.TemporaryDirectory() as tmp:
        wav = args.wav or os.path.join(tmp, "music.wav")
        write_wav(wav, samples)
        temp_out = args.out + ".tmp"
        subprocess.run([args.lame, "--quiet", "--noreplaygain", "-b", "128", wav, temp_out], check=True)
        os.replace(temp_out, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
