"""Every sound of the game, by file name. Each function returns a mono
buffer (see synth.py); loops are rendered so that their end runs straight
into their start."""

import math
import random

from synth import (RATE, bandpass, bell, env, fade_edges, highpass, lowpass, midi, mix_into, noise,
                   normalize, note, shaped, silence, tone)


def n_of(seconds):
    return int(seconds * RATE)


# --- Selection -------------------------------------------------------------

def tap():
    s = note(1046, 0.09, "sine", attack=0.002, decay=0.03, sweep_to=1568)
    mix_into(s, note(2093, 0.06, "sine", attack=0.001, decay=0.015), gain=0.3)
    return normalize(fade_edges(s), 0.7)


def button():
    s = note(1400, 0.035, "tri", attack=0.001, decay=0.008, release=0.01, sweep_to=900)
    return normalize(fade_edges(s), 0.6)


def whoosh(seconds, low, high, seed, peak_at=0.5):
    n = n_of(seconds)
    shape = [math.sin(math.pi * min(1.0, (i / n) / peak_at if i / n < peak_at else
                                     0.5 + 0.5 * (i / n - peak_at) / (1 - peak_at))) for i in range(n)]
    return shaped(bandpass(noise(seconds, seed), low, high, high_to=high * 2.5), shape)


def fly():
    s = whoosh(0.45, 300, 1200, 3, peak_at=0.55)
    mix_into(s, note(660, 0.45, "sine", attack=0.05, decay=0.3, sweep_to=990), gain=0.08)
    return normalize(fade_edges(s), 0.55)


def drop():
    s = note(700, 0.16, "sine", attack=0.002, decay=0.06, sweep_to=170, curve=0.6) + silence(0.2)
    for at, f in ((0.07, 900), (0.14, 1250), (0.22, 1050)):
        mix_into(s, note(f, 0.07, "sine", attack=0.002, decay=0.02, sweep_to=f * 1.6), at=at, gain=0.35)
    splash = shaped(bandpass(noise(0.25, 5), 800, 4000), env(n_of(0.25), 0.002, 0.05))
    mix_into(s, splash, gain=0.25)
    return normalize(fade_edges(s), 0.75)


def shelf_in():
    s = whoosh(0.55, 150, 700, 7, peak_at=0.7)
    s = s + silence(0.15)
    mix_into(s, note(523, 0.12, "pluck", decay=0.05), at=0.45, gain=0.35)
    mix_into(s, note(784, 0.12, "pluck", decay=0.05), at=0.52, gain=0.3)
    return normalize(fade_edges(s), 0.5)


# --- Mixing ----------------------------------------------------------------

def stir_loop():
    seconds = 1.6
    n = n_of(seconds)
    water = lowpass(noise(seconds, 11), 500)
    swish = [w * (0.55 + 0.45 * math.sin(2 * math.pi * 2.5 * i / RATE)) for i, w in enumerate(water)]
    out = [0.0] * n
    mix_into(out, swish, gain=2.0)
    # Bubbles wrap around the end, so the loop has no seam.
    for k, (at, f) in enumerate(((0.1, 620), (0.37, 820), (0.66, 540), (0.9, 900), (1.21, 700), (1.5, 760))):
        mix_into(out, note(f, 0.08, "sine", attack=0.003, decay=0.025, sweep_to=f * 1.7), at=at, gain=0.3, wrap=True)
    return normalize(out, 0.45)


def mix_loop():
    """An endless rise: octave-spaced partials glide up one octave over the
    loop, each fading in at the bottom and out at the top. Every partial
    runs a whole number of cycles, so at the seam each one continues as the
    next partial up and the loop has no joint."""
    seconds = 2.4
    n = n_of(seconds)
    octaves = 6
    cycles = round(110.0 * seconds / math.log(2))  # of the lowest partial over the loop
    base = cycles * math.log(2) / seconds
    out = [0.0] * n
    for k in range(octaves):
        scale = base * 2.0 ** k * seconds / math.log(2)
        for i in range(n):
            u = i / n
            x = (k + u) / octaves
            phase = scale * (2.0 ** u - 1.0)
            out[i] += math.sin(math.pi * x) ** 2 * math.sin(2 * math.pi * phase)
    out = [s * (0.8 + 0.2 * math.sin(2 * math.pi * 12 * i / n)) for i, s in enumerate(out)]
    return normalize(out, 0.35)


def verdict_win():
    out = silence(1.1)
    for k, m in enumerate((72, 76, 79, 84)):
        mix_into(out, bell(midi(m), 0.8, decay=0.5), at=0.07 * k, gain=0.6)
    mix_into(out, note(midi(96), 0.5, "sine", decay=0.2), at=0.28, gain=0.15)
    return normalize(fade_edges(out), 0.75)


def fizzle():
    s = note(440, 0.7, "square", attack=0.01, decay=0.5, sustain=0.2, release=0.15, sweep_to=150, vibrato=0.03,
             vib_rate=9)
    s = lowpass(s, 2500)
    hiss = shaped(highpass(noise(0.7, 13), 2000), env(n_of(0.7), 0.05, 0.25))
    mix_into(s, hiss, gain=0.25)
    return normalize(fade_edges(s), 0.6)


# --- Weapons ---------------------------------------------------------------

def rise(seconds, f0, f1, shape="sine"):
    n = n_of(seconds)
    return shaped(tone(f0, seconds, shape, sweep_to=f1), env(n, 0.05, 10, 1.0, 0.05))


def reveal(chord, timbre, sparkle_seed):
    out = silence(1.2)
    mix_into(out, rise(0.35, chord[0] / 2, chord[0], "tri"), gain=0.25)
    for k, f in enumerate(chord):
        if timbre == "bell":
            mix_into(out, bell(f, 0.8, decay=0.45), at=0.33 + 0.04 * k, gain=0.5)
        else:
            mix_into(out, note(f, 0.8, timbre, decay=0.3), at=0.33 + 0.04 * k, gain=0.45)
    sparkle = shaped(highpass(noise(0.6, sparkle_seed), 5000), env(n_of(0.6), 0.01, 0.2))
    mix_into(out, sparkle, at=0.3, gain=0.2)
    return normalize(fade_edges(out), 0.7)


def reveal_gun():
    return reveal([midi(m) for m in (67, 71, 74)], "bell", 21)


def reveal_snow():
    return reveal([midi(m) for m in (79, 83, 86, 91)], "bell", 22)


def reveal_water():
    out = reveal([midi(m) for m in (65, 69, 72)], "sine", 23)
    for k in range(5):
        mix_into(out, note(500 + 150 * k, 0.08, "sine", decay=0.025, sweep_to=900 + 200 * k), at=0.05 + 0.06 * k,
                 gain=0.25)
    return normalize(out, 0.7)


def reveal_banana():
    out = reveal([midi(m) for m in (60, 64, 67)], "pluck", 24)
    mix_into(out, note(200, 0.4, "sine", decay=0.25, vibrato=0.15, vib_rate=14, sweep_to=320), at=0.3, gain=0.35)
    return normalize(out, 0.7)


def shot_gun():
    s = note(1800, 0.16, "square", attack=0.001, decay=0.06, sweep_to=280, curve=0.5)
    s = lowpass(s, 5000)
    burst = shaped(bandpass(noise(0.06, 31), 600, 5000), env(n_of(0.06), 0.001, 0.015))
    mix_into(s, burst, gain=0.4)
    return normalize(fade_edges(s), 0.65)


def snow_loop():
    """Powder blown from the snow gun: airy hiss with tinkles that wrap
    around the loop's end."""
    seconds = 1.5
    n = n_of(seconds)
    air = bandpass(noise(seconds, 32), 2500, 9000)
    out = [v * 0.6 * (0.8 + 0.2 * math.sin(2 * math.pi * 3 * i / n)) for i, v in enumerate(air)]
    rng = random.Random(34)
    for _ in range(9):
        mix_into(out, bell(midi(rng.choice((96, 100, 103, 108))), 0.25, decay=0.12), at=rng.uniform(0, seconds),
                 gain=0.12, wrap=True)
    return normalize(out, 0.4)


def spray_loop():
    seconds = 1.2
    n = n_of(seconds)
    s = bandpass(noise(seconds, 33), 900, 5000)
    return normalize([v * (0.85 + 0.15 * math.sin(2 * math.pi * 6 * i / n)) for i, v in enumerate(s)], 0.4)


def shot_banana():
    s = note(160, 0.22, "sine", attack=0.002, decay=0.09, sweep_to=60)
    mix_into(s, note(420, 0.3, "tri", attack=0.01, decay=0.12, vibrato=0.1, vib_rate=18, sweep_to=700), at=0.02,
             gain=0.35)
    return normalize(fade_edges(s + silence(0.1)), 0.7)


# --- Hits and scenarios ----------------------------------------------------

def clank(freq, seed, buzz=False):
    out = bell(freq, 0.35, decay=0.18)
    mix_into(out, shaped(bandpass(noise(0.04, seed), 1000, 8000), env(n_of(0.04), 0.001, 0.01)), gain=0.6)
    if buzz:
        mix_into(out, note(300, 0.3, "square", decay=0.12, sweep_to=90), gain=0.2)
    return normalize(fade_edges(out), 0.7)


def hit_robot():
    return clank(523, 41)


def hit_drone():
    return clank(880, 42, buzz=True)


def hit_monkey():
    s = note(520, 0.16, "sine", attack=0.002, decay=0.06, sweep_to=260)
    mix_into(s, note(1300, 0.12, "tri", decay=0.05, vibrato=0.08, vib_rate=25, sweep_to=1800), at=0.03, gain=0.25)
    return normalize(fade_edges(s), 0.65)


def explosion(seconds, seed, thump_gain=0.9):
    n = n_of(seconds)
    rumble = shaped(lowpass(noise(seconds, seed), 1800, 200), env(n, 0.003, seconds * 0.25))
    thump = note(110, seconds * 0.6, "sine", attack=0.002, decay=0.12, sweep_to=38)
    mix_into(rumble, thump, gain=thump_gain)
    return normalize(fade_edges(rumble), 0.85)


def blast():
    return explosion(1.3, 51)


def hit_barrel():
    return explosion(0.8, 52, thump_gain=0.6)


def freeze():
    out = silence(1.3)
    rng_notes = (96, 100, 103, 107, 98, 105, 110, 101)
    for k, m in enumerate(rng_notes):
        mix_into(out, bell(midi(m), 0.5, decay=0.25), at=0.05 + 0.09 * k, gain=0.25)
    crackle = shaped(highpass(noise(1.3, 61), 3000), env(n_of(1.3), 0.4, 0.4))
    mix_into(out, crackle, gain=0.2)
    return normalize(fade_edges(out, 0.01), 0.6)


def fire_out():
    n = n_of(0.9)
    hiss = shaped(bandpass(noise(0.9, 71), 1500, 9000, high_to=2000), env(n, 0.01, 0.3))
    mix_into(hiss, note(300, 0.3, "sine", decay=0.08, sweep_to=120), gain=0.2)
    return normalize(fade_edges(hiss), 0.55)


def fuse_loop():
    seconds = 1.0
    rng = random.Random(82)
    out = [v * 0.25 for v in highpass(noise(seconds, 81), 4000)]
    for _ in range(28):
        at = rng.uniform(0.0, seconds)
        pop = shaped(bandpass(noise(0.012, rng.randint(1, 999)), 1500, 8000), env(n_of(0.012), 0.0005, 0.003))
        mix_into(out, pop, at=at, gain=rng.uniform(0.5, 1.0), wrap=True)
    return normalize(out, 0.45)


def jingle(melody, step, timbre="pluck", end_chord=None):
    out = silence(step * len(melody) + 1.0)
    for k, m in enumerate(melody):
        if m:
            mix_into(out, note(midi(m), step * 2.2, timbre, decay=step * 0.9), at=k * step, gain=0.5)
    if end_chord:
        for m in end_chord:
            mix_into(out, bell(midi(m), 1.0, decay=0.5), at=len(melody) * step, gain=0.3)
    return normalize(fade_edges(out, 0.02), 0.75)


def scenario_win():
    return jingle([72, 76, 79, 76, 79, 84], 0.11, end_chord=(72, 76, 79, 84))


def celebrate():
    """Two party poppers, a whistle that climbs over them and a shower of
    sparkles: the win's confetti, heard under the jingle."""
    out = silence(1.7)
    for k, (at, seed) in enumerate(((0.0, 41), (0.16, 42))):
        pop = shaped(bandpass(noise(0.18, seed), 900, 7000), env(n_of(0.18), 0.002, 0.05))
        mix_into(out, pop, at=at, gain=0.9 - 0.2 * k)
        mix_into(out, note(180 - 30 * k, 0.12, "sine", attack=0.002, decay=0.05, sweep_to=70), at=at, gain=0.5)
    mix_into(out, note(midi(84), 0.45, "sine", attack=0.03, decay=0.3, sustain=0.4, sweep_to=midi(96), vibrato=0.02,
                       vib_rate=11), at=0.12, gain=0.22)
    sparkle = random.Random(43)
    for _ in range(22):
        at = 0.25 + sparkle.random() * 1.1
        mix_into(out, bell(midi(sparkle.choice((91, 94, 96, 98, 100, 103))), 0.3, decay=0.12), at=at,
                 gain=0.1 + 0.1 * sparkle.random())
    return normalize(fade_edges(out, 0.02), 0.7)


def scenario_fail():
    out = silence(1.6)
    for k, m in enumerate((67, 66, 65)):
        mix_into(out, note(midi(m), 0.35, "square", attack=0.01, decay=0.3, sustain=0.5, release=0.08, vibrato=0.01),
                 at=0.3 * k, gain=0.4)
    mix_into(out, note(midi(64), 0.7, "square", attack=0.01, decay=0.5, sustain=0.4, release=0.3, vibrato=0.025,
                       vib_rate=5), at=0.9, gain=0.4)
    return normalize(fade_edges(lowpass(out, 1800), 0.02), 0.6)


# --- Music -----------------------------------------------------------------

def music(bpm, chords, pattern, bass_pattern, seed, hats=False, lead=None):
    beat = 60.0 / bpm
    bars = len(chords)
    seconds = bars * 4 * beat
    out = [0.0] * n_of(seconds)
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        # Soft pad: the chord held through the bar.
        for m in chord:
            pad = shaped(tone(midi(m), 4 * beat, "tri"), env(n_of(4 * beat), 0.3, 10, 1.0, 0.4), 0.05)
            mix_into(out, lowpass(pad, 1500), at=t0, wrap=True)
        for step, idx in enumerate(pattern):  # eighth notes
            if idx is None:
                continue
            m = chord[idx % len(chord)] + 12 * (idx // len(chord))
            mix_into(out, note(midi(m + 12), beat * 0.9, "pluck", decay=beat * 0.35), at=t0 + step * beat / 2,
                     gain=0.16, wrap=True)
        for step, on in enumerate(bass_pattern):
            if on:
                mix_into(out, note(midi(chord[0] - 12), beat * 0.9, "tri", decay=beat * 0.5, release=0.05),
                         at=t0 + step * beat / 2, gain=0.3, wrap=True)
        if hats:
            for step in range(8):
                h = shaped(highpass(noise(0.05, seed + bar * 8 + step), 6000), env(n_of(0.05), 0.001, 0.012))
                mix_into(out, h, at=t0 + step * beat / 2 + beat / 4, gain=0.12 if step % 2 else 0.07, wrap=True)
        if lead:
            for k, m in enumerate(lead[bar]):
                if m:
                    mix_into(out, note(midi(m), beat * 1.2, "sine", attack=0.02, decay=beat * 0.8),
                             at=t0 + k * beat, gain=0.12, wrap=True)
    return normalize(out, 0.5)


def music_shelves():
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)] * 2
    pattern = [0, 1, 2, 3, 2, 1, None, 1]
    bass = [1, 0, 0, 1, 1, 0, 0, 0]
    lead = [(76, None, 79, None), (76, None, 72, None), (77, None, 76, 74), (74, None, None, None),
            (72, None, 76, None), (72, None, 69, None), (69, 72, 77, None), (79, None, 74, None)]
    return music(100, chords, pattern, bass, 100, lead=lead)


def music_scenario():
    chords = [(57, 60, 64), (53, 57, 60), (60, 64, 67), (55, 59, 62)] * 2
    pattern = [0, 2, 1, 2, 3, 2, 1, 2]
    bass = [1, 0, 1, 0, 1, 0, 1, 1]
    return music(124, chords, pattern, bass, 200, hats=True)


SOUNDS = {
    "tap": tap, "button": button, "fly": fly, "drop": drop, "shelf_in": shelf_in,
    "stir_loop": stir_loop, "mix_loop": mix_loop, "verdict_win": verdict_win, "fizzle": fizzle,
    "reveal_gun": reveal_gun, "reveal_snow": reveal_snow, "reveal_water": reveal_water,
    "reveal_banana": reveal_banana, "shot_gun": shot_gun, "snow_loop": snow_loop, "spray_loop": spray_loop,
    "shot_banana": shot_banana, "hit_robot": hit_robot, "hit_drone": hit_drone, "hit_barrel": hit_barrel,
    "hit_monkey": hit_monkey, "freeze": freeze, "fire_out": fire_out, "fuse_loop": fuse_loop, "blast": blast,
    "scenario_win": scenario_win, "scenario_fail": scenario_fail, "celebrate": celebrate,
    "music_shelves": music_shelves, "music_scenario": music_scenario,
}
# Tiny interface clicks stay WAV: smaller than an Ogg page header set.
WAV_ONLY = {"button"}
