#!/usr/bin/env python3
"""Draws the tour's pictures: 24-bit BMP files written beside this script (or into the folder given)."""
import os
import struct
import sys

# A 5x7 font for the few letters the titles use; each row is five bits, the highest on the left.
FONT = {
    'A': [14, 17, 17, 31, 17, 17, 17], 'B': [30, 17, 17, 30, 17, 17, 30], 'C': [14, 17, 16, 16, 16, 17, 14],
    'D': [30, 17, 17, 17, 17, 17, 30], 'E': [31, 16, 16, 30, 16, 16, 31], 'G': [14, 17, 16, 23, 17, 17, 15],
    'H': [17, 17, 17, 31, 17, 17, 17], 'I': [14, 4, 4, 4, 4, 4, 14], 'K': [17, 18, 20, 24, 20, 18, 17],
    'L': [16, 16, 16, 16, 16, 16, 31], 'M': [17, 27, 21, 21, 17, 17, 17], 'N': [17, 25, 21, 19, 17, 17, 17],
    'O': [14, 17, 17, 17, 17, 17, 14], 'P': [30, 17, 17, 30, 16, 16, 16], 'R': [30, 17, 17, 30, 20, 18, 17],
    'S': [15, 16, 16, 14, 1, 1, 30], 'T': [31, 4, 4, 4, 4, 4, 4], 'U': [17, 17, 17, 17, 17, 17, 14],
    'V': [17, 17, 17, 17, 17, 10, 4], 'W': [17, 17, 17, 21, 21, 21, 10], 'Y': [17, 17, 10, 4, 4, 4, 4],
    ' ': [0] * 7, '!': [4, 4, 4, 4, 4, 0, 4], '.': [0, 0, 0, 0, 0, 0, 4],
}
KEY = (255, 0, 255)  # the transparent colour of the title pictures


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b'\0' * (row_size - width * 3)
        rows.append(bytes(row))
    data = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def title(path, text, scale, colour, shadow):
    width = (len(text) * 6 - 1) * scale + 2 * scale
    height = 7 * scale + 2 * scale

    def lit(x, y):
        col, row = x // scale, y // scale
        if row >= 7 or col // 6 >= len(text) or col % 6 == 5:
            return False
        return (FONT[text[col // 6]][row] >> (4 - col % 6)) & 1 == 1

    def pixel(x, y):
        if lit(x, y):
            return mix(colour, (255, 255, 255), 0.5 * (1 - y / (7 * scale)))
        if x >= scale // 2 and y >= scale // 2 and lit(x - scale // 2, y - scale // 2):
            return shadow
        return KEY

    write_bmp(path, width, height, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    top, bottom = (10, 20, 70), (20, 110, 140)
    write_bmp(os.path.join(out, 'back.bmp'), 640, 480, lambda x, y: mix(top, bottom, y / 479))
    # A sunset: sky bands, a sun and a sea with its reflection.
    def sunset(x, y):
        if y < 110:
            sky = mix((250, 120, 60), (255, 210, 120), y / 110)
            if (x - 120) ** 2 + (y - 100) ** 2 < 38 ** 2:
                return (255, 240, 200)
            return sky
        sea = mix((30, 60, 120), (10, 20, 60), (y - 110) / 70)
        if abs(x - 120) < 40 - (y - 110) // 2 and (y // 4) % 2 == 0:
            return mix(sea, (255, 200, 120), 0.6)
        return sea
    write_bmp(os.path.join(out, 'sunset.bmp'), 240, 180, sunset)
    title(os.path.join(out, 'welcome.bmp'), 'WELCOME', 8, (255, 200, 60), (20, 20, 40))
    title(os.path.join(out, 'pictures.bmp'), 'PICTURES', 6, (120, 220, 255), (20, 20, 40))
    title(os.path.join(out, 'shapes.bmp'), 'SHAPES', 6, (160, 255, 140), (20, 20, 40))
    title(os.path.join(out, 'thanks.bmp'), 'THANK YOU!', 6, (255, 160, 200), (20, 20, 40))
    title(os.path.join(out, 'hint.bmp'), 'CLICK OR WAIT', 2, (230, 230, 240), (20, 20, 40))


if __name__ == '__main__':
    main()
