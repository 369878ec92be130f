#!/usr/bin/env python3
"""Writes into the folder given: card.bmp, a 24x16 picture of distinct colours, and spin.flc, eight frames of
16x16, each a full byte-run picture of one colour."""
import os
import struct
import sys


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row + b'\0' * (row_size - width * 3)))
    data = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def write_flc(path, width, height, frames):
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
    with open(path, 'wb') as f:
        f.write(bytes(header) + data)


def main():
    out = sys.argv[1]
    write_bmp(os.path.join(out, 'card.bmp'), 24, 16, lambda x, y: (x * 10, y * 15, 200))
    write_flc(os.path.join(out, 'spin.flc'), 16, 16, 8)


if __name__ == '__main__':
    main()
