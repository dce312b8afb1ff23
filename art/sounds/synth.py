"""A small synthesizer for the game's sounds: mono float buffers at 44.1 kHz,
built from a few voices (sine, soft square, noise), envelopes and one-pole
filters. Standard library only, deterministic (seeded noise)."""

import math
import random
import struct
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(out, sound, at=0.0, gain=1.0, wrap=False):
    """Adds `sound` into `out` from `at` seconds; with `wrap` the tail that
    runs past the end continues at the start (for seamless loops)."""
    start = int(at * RATE)
    n = len(out)
    for i, s in enumerate(sound):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        out[j] += s * gain
    return out


def env(n, attack=0.005, decay=0.2, sustain=0.0, release=0.02, hold=0.0):
    """Attack, then an exponential fall towards `sustain` with time constant
    `decay`, held for the whole length, and a linear release at the end."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        if i < a:
            v = i / a
        else:
            td = t - attack - hold
            v = 1.0 if td < 0 else sustain + (1.0 - sustain) * math.exp(-td / max(decay, 1e-4))
        if i > n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def tone(freq, seconds, shape="sine", sweep_to=None, vibrato=0.0, vib_rate=6.0, curve=1.0):
    """A tone whose pitch glides from `freq` to `sweep_to` (exponentially,
    `curve` bends the glide)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    end = sweep_to if sweep_to else freq
    for i in range(n):
        x = (i / n) ** curve if n else 0.0
        f = freq * (end / freq) ** x
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TWO_PI * vib_rate * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TWO_PI * p)
        elif shape == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "square":  # a few odd harmonics: bright, not harsh
            v = sum(math.sin(TWO_PI * p * k) / k for k in (1, 3, 5, 7)) * 0.8
        else:  # "pluck": sine with its octave and twelfth
            v = math.sin(TWO_PI * p) + 0.35 * math.sin(2 * TWO_PI * p) + 0.12 * math.sin(3 * TWO_PI * p)
        out.append(v)
    return out


def noise(seconds, seed=1):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(sound, cutoff, cutoff_to=None):
    """One-pole low-pass; the cutoff may glide (Hz) over the sound."""
    out, y, n = [], 0.0, len(sound)
    end = cutoff_to if cutoff_to else cutoff
    for i, s in enumerate(sound):
        c = cutoff * (end / cutoff) ** (i / max(n, 1))
        a = 1.0 - math.exp(-TWO_PI * c / RATE)
        y += a * (s - y)
        out.append(y)
    return out


def highpass(sound, cutoff):
    low = lowpass(sound, cutoff)
    return [s - l for s, l in zip(sound, low)]


def bandpass(sound, low, high, low_to=None, high_to=None):
    return lowpass(highpass(sound, low), high, high_to)


def shaped(sound, envelope, gain=1.0):
    return [s * e * gain for s, e in zip(sound, envelope)]


def note(freq, seconds, shape="pluck", attack=0.004, decay=0.15, sustain=0.0, release=0.03, gain=1.0, **kw):
    n = int(seconds * RATE)
    return shaped(tone(freq, seconds, shape, **kw), env(n, attack, decay, sustain, release), gain)


def bell(freq, seconds, gain=1.0, decay=0.4):
    """Inharmonic partials, each fading on its own: chimes and metal."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, g, d in ((1.0, 1.0, 1.0), (2.76, 0.45, 0.55), (5.4, 0.25, 0.3), (8.93, 0.12, 0.18)):
        part = shaped(tone(freq * ratio, seconds), env(n, 0.002, decay * d, 0.0, 0.02), g)
        mix_into(out, part)
    return [s * gain for s in out]


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def normalize(sound, peak=0.8):
    top = max((abs(s) for s in sound), default=0.0)
    return sound if top == 0 else [s * peak / top for s in sound]


def fade_edges(sound, seconds=0.006, pad=0.004):
    """Short ramps at both ends and a little silence around them, so a
    one-shot never starts or ends on a step, even after lossy encoding."""
    n = min(len(sound) // 2, max(1, int(seconds * RATE)))
    out = list(sound)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    quiet = [0.0] * int(pad * RATE)
    return quiet + out + quiet


def write_wav(path, sound):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in sound)
        w.writeframes(frames)
