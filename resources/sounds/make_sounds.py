#!/usr/bin/env python3
"""Writes the sounds that ship with Tockwise into this folder: a chime, an alarm and a reminder.

Each sound is synthesized here from sine partials with smooth envelopes, so the files are the
project's own and the same bytes come out on every run. Run it after changing a sound and commit
the WAV files with it.
"""

import math
import struct
import wave
from pathlib import Path

HERE = Path(__file__).resolve().parent
RATE = 22050
PEAK = 0.6 * 32767


def bell(frequency, seconds, start, length):
    """A struck bell: a fundamental and two brighter partials that die away faster."""
    partials = ((1.0, 1.0, 2.2), (2.76, 0.35, 4.0), (5.40, 0.15, 7.0))
    samples = [0.0] * length
    first = int(start * RATE)
    for i in range(int(seconds * RATE)):
        if first + i >= length:
            break
        t = i / RATE
        attack = min(1.0, t / 0.004)
        value = 0.0
        for ratio, level, decay in partials:
            value += level * math.exp(-decay * t) * math.sin(2 * math.pi * frequency * ratio * t)
        samples[first + i] += attack * value
    return samples


def beep(frequency, seconds, start, length):
    """A plain tone with short ramps at both ends, so it starts and stops without a click."""
    samples = [0.0] * length
    first = int(start * RATE)
    count = int(seconds * RATE)
    ramp = int(0.01 * RATE)
    for i in range(count):
        if first + i >= length:
            break
        t = i / RATE
        envelope = min(1.0, i / ramp, (count - 1 - i) / ramp)
        tone = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(2 * math.pi * 2 * frequency * t)
        samples[first + i] += envelope * tone
    return samples


def mix(length, *voices):
    total = [0.0] * length
    for voice in voices:
        for i, value in enumerate(voice):
            total[i] += value
    return total


def write(name, samples):
    loudest = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", round(PEAK * s / loudest)) for s in samples)
    with wave.open(str(HERE / name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def chime():
    """Two bell strokes falling a major third, like a small hall clock."""
    length = int(2.6 * RATE)
    return mix(length, bell(659.25, 1.4, 0.0, length), bell(523.25, 2.0, 0.6, length))


def alarm():
    """Two bursts of four quick high beeps."""
    length = int(2.0 * RATE)
    voices = []
    for burst in (0.0, 1.0):
        for n in range(4):
            voices.append(beep(1318.5, 0.09, burst + n * 0.14, length))
    return mix(length, *voices)


def reminder():
    """A short rising pair of soft tones."""
    length = int(0.7 * RATE)
    return mix(length, beep(784.0, 0.18, 0.05, length), beep(1046.5, 0.25, 0.33, length))


def main():
    write("chime.wav", chime())
    write("alarm.wav", alarm())
    write("reminder.wav", reminder())


if __name__ == "__main__":
    main()
