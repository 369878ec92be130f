#!/usr/bin/env python3
"""Writes spin.flc into the folder given: eight frames of 16x16, each a full byte-run picture of one colour."""
import os
import struct
import sys


def main():
    out = sys.argv[1]
    width, height, frames = 16, 16, 8
    records = []
    for number in range(frames):
        chunks = []
        if number == 0:
            colours = b''.join(bytes((i * 30 % 256, (255 - i * 20) % 256, 90)) for i in range(256))
            body = struct.pack('<HBB', 1, 0, 0) + colours
            chunks.append(struct.pack('<IH', len(body) + 6, 4) + body)
        body = b''.join(bytes((0, width, number)) for _ in range(height))
        chunks.append(struct.pack('<IH', len(body) + 6, 15) + body)
        data = b''.join(chunks)
        records.append(struct.pack('<IHH8x', 16 + len(data), 0xF1FA, len(chunks)) + data)
    data = b''.join(records)
    header = bytearray(128)
    struct.pack_into('<IHHHHHHI', header, 0, 128 + len(data), 0xAF12, frames, width, height, 8, 0, 50)
    struct.pack_into('<I', header, 80, 128)
    with open(os.path.join(out, 'spin.flc'), 'wb') as f:
        f.write(bytes(header) + data)


if __name__ == '__main__':
    main()
