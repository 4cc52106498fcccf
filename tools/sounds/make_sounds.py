#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ as 16-bit mono PCM WAV files.

    engine_loop.wav     a four-cylinder engine at 3000 rpm, one second that loops seamlessly;
                        the car raises and lowers its pitch with the revs
    gear_change.wav     the clunk of a shift and a short blow-off hiss
    tyre_skid.wav       a tyre's squeal, one second that loops seamlessly
    impact.wav          a thump and crunch of metal for collisions
    finish_fanfare.wav  a bright fanfare for crossing the finish
    coin.wav            a two-note chime for each coin arriving in the counter
    button_click.wav    a short tick for buttons
    menu_music.wav      four bars of an upbeat tune for the menus, looping seamlessly

Everything is made from sines, simple waves and seeded noise, so running this again writes the
same files. Run: python3 tools/sounds/make_sounds.py
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT_DIR = os.path.join(ROOT, "content", "sounds")
TWO_PI = 2 * math.pi

# The rpm the engine loop is made at: the car plays it at pitch rpm / ENGINE_CLIP_RPM.
ENGINE_CLIP_RPM = 3000


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def one_pole(samples, cutoff, loop=False):
    """A one-pole low-pass; on a loop it runs round twice so the start matches the end."""
    a = math.exp(-TWO_PI * cutoff / RATE)
    out = [0.0] * len(samples)
    y = 0.0
    for _ in range(2 if loop else 1):
        for i, x in enumerate(samples):
            y = (1 - a) * x + a * y
            out[i] = y
    return out


def band_pass(samples, centre, q, loop=False):
    """A two-pole resonant band-pass (constant peak gain)."""
    w = TWO_PI * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    for _ in range(2 if loop else 1):
        for i, x in enumerate(samples):
            y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
    return out


def noise(count, rng):
    return [rng.uniform(-1, 1) for _ in range(count)]


def mix_into(target, source, start, gain=1.0, wrap=False):
    n = len(target)
    for i, s in enumerate(source):
        j = start + i
        if wrap:
            j %= n
        elif j >= n:
            target.extend([0.0] * (j - n + 1))
            n = len(target)
        target[j] += s * gain


def fade_edges(samples, fade_in=0.003, fade_out=0.01):
    n = len(samples)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(b, n)):
        samples[n - 1 - i] *= i / b
    return samples


# --- the car ---------------------------------------------------------------------------------

def engine_loop(rng):
    """One second at 3000 rpm: 100 firing pulses a second, every one a short burst of
    harmonics and combustion noise, with the crank's half-speed lilt under it."""
    n = RATE
    firing = ENGINE_CLIP_RPM / 60.0 * 2  # four cylinders: two firings per revolution
    pulses = int(firing)  # a whole number of pulses in the second, so the loop has no seam
    period = n / pulses
    grit = one_pole(noise(n, rng), 1800, loop=True)
    # Each cylinder has its own strength, repeating every four pulses.
    cylinders = [1.0, 0.86, 0.95, 0.8]
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        phase = (i % period) / period
        k = int(i / period)
        env = math.exp(-phase * 5.5) * cylinders[k % 4]
        tone = (0.55 * math.sin(TWO_PI * firing * t) + 0.3 * math.sin(TWO_PI * 2 * firing * t + 0.7)
                + 0.16 * math.sin(TWO_PI * 3 * firing * t + 1.9) + 0.22 * math.sin(TWO_PI * firing / 2 * t))
        out[i] = 0.55 * tone * (0.55 + 0.45 * env) + 0.5 * grit[i] * env
    out = one_pole(out, 2600, loop=True)
    return normalise(out, 0.8)


def gear_change(rng):
    n = int(0.42 * RATE)
    out = [0.0] * n
    for i in range(int(0.12 * RATE)):
        t = i / RATE
        out[i] += 0.9 * math.sin(TWO_PI * (95 - 200 * t) * t) * math.exp(-t / 0.03)
    click = one_pole(noise(int(0.02 * RATE), rng), 3500)
    mix_into(out, [s * math.exp(-i / (0.004 * RATE)) for i, s in enumerate(click)], 0, 1.5)
    # The blow-off: a breath of high noise that fades.
    hiss = band_pass(noise(int(0.3 * RATE), rng), 3800, 0.8)
    hiss = [s * math.sin(math.pi * min(1, i / (0.3 * RATE))) ** 0.5 * math.exp(-i / (0.09 * RATE))
            for i, s in enumerate(hiss)]
    mix_into(out, hiss, int(0.06 * RATE), 1.2)
    return normalise(fade_edges(out), 0.7)


def tyre_skid(rng):
    """One second of squeal: a tone near 1.1 kHz that wobbles (whole cycles, so it loops)
    over a band of rubber noise."""
    n = RATE
    base = band_pass(noise(n, rng), 1250, 4.0, loop=True)
    rough = band_pass(noise(n, rng), 600, 1.2, loop=True)
    out = []
    for i in range(n):
        t = i / RATE
        squeal = math.sin(TWO_PI * 1100 * t + 2.2 * math.sin(TWO_PI * 7 * t)) + 0.4 * math.sin(TWO_PI * 2200 * t + 1.0)
        swell = 0.75 + 0.25 * math.sin(TWO_PI * 3 * t)
        out.append(0.35 * squeal * swell + 2.2 * base[i] + 0.9 * rough[i])
    return normalise(out, 0.7)


def impact(rng):
    n = int(0.6 * RATE)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        # A body thump falling in pitch.
        out[i] += 1.0 * math.sin(TWO_PI * (85 - 40 * min(t, 0.3)) * t) * math.exp(-t / 0.08)
        # Panels ringing: a few partials that are not in tune with each other.
        for hz, gain, decay in ((523, 0.2, 0.12), (817, 0.16, 0.09), (1290, 0.12, 0.07), (2210, 0.07, 0.05)):
            out[i] += gain * math.sin(TWO_PI * hz * t) * math.exp(-t / decay)
    crunch = one_pole(noise(int(0.25 * RATE), rng), 2400)
    mix_into(out, [s * math.exp(-i / (0.05 * RATE)) for i, s in enumerate(crunch)], 0, 1.6)
    # Bits that rattle a moment later.
    for _ in range(5):
        start = int(rng.uniform(0.05, 0.25) * RATE)
        tick = band_pass(noise(int(0.03 * RATE), rng), rng.uniform(2500, 4500), 3)
        mix_into(out, [s * math.exp(-i / (0.006 * RATE)) for i, s in enumerate(tick)], start, 1.2)
    return normalise(fade_edges(out, 0.001), 0.9)


# --- the menus and the finish ------------------------------------------------------------------

def note_hz(name):
    """'C4', 'F#5', 'Bb3' to hertz (A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis, rest = semis + 1, rest[1:]
    elif rest.startswith("b"):
        semis, rest = semis - 1, rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def brass(hz, seconds, gain=1.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        vib = 1 + 0.004 * math.sin(TWO_PI * 5.5 * t) * min(1, t / 0.15)
        attack = min(1, t / 0.03)
        release = min(1, (seconds - t) / 0.08)
        # Brightness opens with the attack, as a brass note does.
        bright = 0.5 + 0.5 * attack
        s = sum(math.sin(TWO_PI * hz * k * vib * t) * (bright ** (k - 1)) / k for k in range(1, 7))
        out.append(gain * s * attack * max(0, release) * (0.85 + 0.15 * math.exp(-t / 0.2)))
    return out


def finish_fanfare(rng):
    out = silence(2.6)
    beat = 0.14
    for k, (name, length) in enumerate((("G4", 1), ("C5", 1), ("E5", 1), ("G5", 2.2))):
        mix_into(out, brass(note_hz(name), beat * length, 0.5), int(k * beat * RATE))
    chord_at = int(5 * beat * RATE)
    for name, gain in (("C5", 0.32), ("E5", 0.28), ("G5", 0.28), ("C6", 0.34)):
        mix_into(out, brass(note_hz(name), 1.75, gain), chord_at)
    # A cymbal swell under the last chord.
    wash = band_pass(noise(int(1.6 * RATE), rng), 6000, 0.7)
    mix_into(out, [s * math.exp(-i / (0.5 * RATE)) for i, s in enumerate(wash)], chord_at, 0.5)
    return normalise(fade_edges(out), 0.85)


def bell(hz, seconds, gain=1.0):
    n = int(seconds * RATE)
    return [gain * (math.sin(TWO_PI * hz * i / RATE) + 0.3 * math.sin(TWO_PI * hz * 2.76 * i / RATE) * math.exp(-i / (0.05 * RATE)))
            * math.exp(-i / (seconds * 0.3 * RATE)) * min(1, i / (0.002 * RATE)) for i in range(n)]


def coin(rng):
    out = silence(0.42)
    mix_into(out, bell(note_hz("B5"), 0.1, 0.6), 0)
    mix_into(out, bell(note_hz("E6"), 0.36, 0.7), int(0.065 * RATE))
    return normalise(fade_edges(out, 0.001), 0.75)


def button_click(rng):
    n = int(0.05 * RATE)
    out = [0.7 * math.sin(TWO_PI * 2100 * i / RATE) * math.exp(-i / (0.006 * RATE)) for i in range(n)]
    tick = one_pole(noise(int(0.004 * RATE), rng), 6000)
    mix_into(out, tick, 0, 0.8)
    return normalise(fade_edges(out, 0.0005, 0.005), 0.6)


def menu_music(rng):
    """Four bars at 120 beats a minute, C - Am - F - G: drums, bass, chords and a lead.
    Notes that ring past the end come round to the start, so the loop has no seam."""
    bpm = 120
    beat = 60.0 / bpm
    bars = 4
    n = int(round(bars * 4 * beat * RATE))
    out = [0.0] * n
    at = lambda beats: int(round(beats * beat * RATE))  # noqa: E731

    made = {}

    def tone(hz, seconds, shape, gain, decay=None, cutoff=None):
        # The same note comes back bar after bar: it is made once.
        key = (hz, seconds, shape, gain, decay, cutoff)
        if key not in made:
            made[key] = _tone(hz, seconds, shape, gain, decay)
            if cutoff:
                made[key] = one_pole(made[key], cutoff)
        return made[key]

    def _tone(hz, seconds, shape, gain, decay):
        m = int(seconds * RATE)
        res = []
        for i in range(m):
            t = i / RATE
            ph = (hz * t) % 1.0
            if shape == "square":
                w = (1.0 if ph < 0.5 else -1.0) * 0.6
            elif shape == "triangle":
                w = 4 * abs(ph - 0.5) - 1
            elif shape == "saw":
                w = 2 * ph - 1
            else:
                w = math.sin(TWO_PI * ph)
            env = min(1, t / 0.005) * min(1, (seconds - t) / 0.02)
            if decay:
                env *= math.exp(-t / decay)
            res.append(gain * w * env)
        return res

    chords = [("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("G2", ["G3", "B3", "D4"])]
    lead = [["E5", "G5", "C6", "G5", "E5", "G5", "D5", "E5"], ["C5", "E5", "A5", "E5", "C5", "E5", "B4", "C5"],
            ["A4", "C5", "F5", "C5", "A4", "C5", "G4", "A4"], ["B4", "D5", "G5", "D5", "B4", "D5", "F5", "D5"]]
    kick = [0.9 * math.sin(TWO_PI * (120 * math.exp(-i / (0.03 * RATE)) + 45) * i / RATE) * math.exp(-i / (0.12 * RATE))
            for i in range(int(0.3 * RATE))]
    snare_noise = band_pass(noise(int(0.2 * RATE), rng), 2500, 0.6)
    snare = [(2.0 * s + 0.3 * math.sin(TWO_PI * 190 * i / RATE)) * math.exp(-i / (0.05 * RATE)) for i, s in enumerate(snare_noise)]
    hat_noise = band_pass(noise(int(0.05 * RATE), rng), 8000, 1.0)
    hat = [2.0 * s * math.exp(-i / (0.012 * RATE)) for i, s in enumerate(hat_noise)]

    for bar, (root, triad) in enumerate(chords):
        b0 = bar * 4
        # Drums: kick on 1 and 3 (and the and of 4), snare on 2 and 4, hats on the eighths.
        for k in (0, 2, 3.5):
            mix_into(out, kick, at(b0 + k), 0.9, wrap=True)
        for k in (1, 3):
            mix_into(out, snare, at(b0 + k), 0.45, wrap=True)
        for k in range(8):
            mix_into(out, hat, at(b0 + k * 0.5), 0.18 if k % 2 else 0.1, wrap=True)
        # Bass: root on eighths, an octave jump on the off-beats.
        for k in range(8):
            hz = note_hz(root) * (2 if k % 2 else 1)
            mix_into(out, tone(hz, beat * 0.45, "square", 0.3, cutoff=900), at(b0 + k * 0.5), wrap=True)
        # Chords: a soft stab on each beat.
        for k in range(4):
            for name in triad:
                mix_into(out, tone(note_hz(name), beat * 0.8, "triangle", 0.09, decay=0.35), at(b0 + k), wrap=True)
        # Lead: an arpeggio in eighths.
        for k, name in enumerate(lead[bar]):
            mix_into(out, tone(note_hz(name), beat * 0.42, "saw", 0.12, decay=0.3, cutoff=3000), at(b0 + k * 0.5),
                     wrap=True)
    return normalise(out, 0.8)


SOUNDS = [
    ("engine_loop", engine_loop),
    ("gear_change", gear_change),
    ("tyre_skid", tyre_skid),
    ("impact", impact),
    ("finish_fanfare", finish_fanfare),
    ("coin", coin),
    ("button_click", button_click),
    ("menu_music", menu_music),
]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=OUT_DIR, help="the folder to write into (default: content/sounds)")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS:
        rng = random.Random(name)  # each sound its own seeded noise, whatever order they are made in
        path = os.path.join(out, name + ".wav")
        write_wav(path, make(rng))
        print("wrote", os.path.relpath(path, out))


if __name__ == "__main__":
    main()
