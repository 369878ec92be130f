#!/usr/bin/env python3
"""Writes a MIDI file for the sequencer tests: make_midi.py OUT.

Format 1, 96 ticks a quarter note. The tempo track starts at 120 beats a minute and doubles to 240 after the
first beat; the music track holds a chord from the first tick to the end of the fourth beat, so the file sounds
for 0.5 s + 3 x 0.25 s = 1250 ms without a break.
"""
import struct
import sys


def number(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    body = b"".join(number(delta) + data for delta, data in events)
    return b"MTrk" + struct.pack(">I", len(body)) + body


tempo = track([
    (0, b"\xff\x51\x03" + (500000).to_bytes(3, "big")),
    (96, b"\xff\x51\x03" + (250000).to_bytes(3, "big")),
    (288, b"\xff\x2f\x00"),
])
music = track([
    (0, b"\xc0\x00"),           # piano
    (0, b"\x90\x3c\x64"),       # C, E and G, the later two in running status
    (0, b"\x40\x64"),
    (0, b"\x43\x64"),
    (384, b"\x80\x3c\x40"),
    (0, b"\x40\x40"),
    (0, b"\x43\x40"),
    (0, b"\xff\x2f\x00"),
])
with open(sys.argv[1], "wb") as out:
    out.write(b"MThd" + struct.pack(">IHHH", 6, 1, 2, 96) + tempo + music)
