#!/usr/bin/env python3
"""Draws the tour's pictures beside this script (or into the folder given): 24-bit BMP files, one baseline JPEG,
one GIF and one FLC animation; and makes its sounds: a WAV chime and a short MIDI tune. All of them are written
with nothing but the standard library."""
import math
import os
import struct
import sys
import wave

# A 5x7 font for the few letters the titles use; each row is five bits, the highest on the left.
FONT = {
    'A': [14, 17, 17, 31, 17, 17, 17], 'B': [30, 17, 17, 30, 17, 17, 30], 'C': [14, 17, 16, 16, 16, 17, 14],
    'D': [30, 17, 17, 17, 17, 17, 30], 'E': [31, 16, 16, 30, 16, 16, 31], 'F': [31, 16, 16, 30, 16, 16, 16],
    'G': [14, 17, 16, 23, 17, 17, 15], 'H': [17, 17, 17, 31, 17, 17, 17], 'I': [14, 4, 4, 4, 4, 4, 14],
    'J': [7, 2, 2, 2, 2, 18, 12], 'K': [17, 18, 20, 24, 20, 18, 17],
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


def write_gif(path, width, height, palette, index):
    """A GIF 89a of one image; palette holds at most 256 colours and index(x, y) picks one of them."""
    depth = max(2, (len(palette) - 1).bit_length())  # the colour table holds 2 ** depth entries
    colours = list(palette) + [(0, 0, 0)] * ((1 << depth) - len(palette))
    pixels = [index(x, y) for y in range(height) for x in range(width)]
    # LZW with roots of depth bits; the table starts again with a clear code when it is full.
    clear, end = 1 << depth, (1 << depth) + 1
    out, acc, count = bytearray(), 0, 0

    def emit(code, size):
        nonlocal acc, count
        acc |= code << count
        count += size
        while count >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            count -= 8

    table, next_code, size = {}, clear + 2, depth + 1
    emit(clear, size)
    prefix = None
    for p in pixels:
        if prefix is None:
            prefix = p
            continue
        if (prefix, p) in table:
            prefix = table[(prefix, p)]
            continue
        emit(prefix, size)
        if next_code < 4096:
            table[(prefix, p)] = next_code
            # The reader widens its codes one entry later than the writer adds them.
            if next_code == 1 << size and size < 12:
                size += 1
            next_code += 1
        else:
            emit(clear, size)
            table, next_code, size = {}, clear + 2, depth + 1
        prefix = p
    emit(prefix, size)
    emit(end, size)
    if count:
        out.append(acc & 0xFF)
    blocks = b''.join(bytes((len(out[i:i + 255]),)) + out[i:i + 255] for i in range(0, len(out), 255))
    with open(path, 'wb') as f:
        f.write(b'GIF89a' + struct.pack('<HHBBB', width, height, 0xF0 | (depth - 1), 0, 0))
        f.write(b''.join(bytes(c) for c in colours))
        f.write(b',' + struct.pack('<HHHHBB', 0, 0, width, height, 0, depth) + blocks + b'\x00;')


# The usual tables for luminance and colour difference, in natural order.
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
ZIGZAG = sorted(range(64), key=lambda i: (i // 8 + i % 8, (i // 8) if (i // 8 + i % 8) % 2 else (i % 8)))


def write_jpeg(path, width, height, pixel, quality=90):
    """A baseline JPEG, Y Cb Cr without subsampling. Its Huffman tables give every symbol a code of one length:
    larger than it needs to be, but plain."""
    scale = 200 - 2 * quality
    tables = [[min(255, max(1, (q * scale + 50) // 100)) for q in base] for base in (LUMA_Q, CHROMA_Q)]
    cosines = [[(math.sqrt(0.5) if u == 0 else 1.0) * math.cos((2 * x + 1) * u * math.pi / 16) / 2
                for x in range(8)] for u in range(8)]
    ac_symbols = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
    ac_code = {s: i for i, s in enumerate(ac_symbols)}  # all of length 8
    planes = [[], [], []]
    for y in range(height):
        for row in planes:
            row.append([])
        for x in range(width):
            r, g, b = pixel(x, y)
            planes[0][y].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1][y].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2][y].append(0.5 * r - 0.418688 * g - 0.081312 * b)

    out, acc, count = bytearray(), 0, 0

    def put(code, size):
        nonlocal acc, count
        acc = (acc << size) | code
        count += size
        while count >= 8:
            byte = (acc >> (count - 8)) & 0xFF
            out.append(byte)
            if byte == 0xFF:
                out.append(0)
            count -= 8
        acc &= (1 << count) - 1

    def put_value(category, value):
        if category:
            put(value if value > 0 else value + (1 << category) - 1, category)

    last_dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                plane, q = planes[c], tables[min(c, 1)]
                block = [[plane[min(by + j, height - 1)][min(bx + i, width - 1)] for i in range(8)] for j in range(8)]
                rows = [[sum(cosines[u][i] * block[j][i] for i in range(8)) for u in range(8)] for j in range(8)]
                coef = [round(sum(cosines[v][j] * rows[j][u] for j in range(8)) / q[v * 8 + u])
                        for v in range(8) for u in range(8)]
                zz = [coef[i] for i in ZIGZAG]
                diff, last_dc[c] = zz[0] - last_dc[c], zz[0]
                category = abs(diff).bit_length()
                put(category, 4)
                put_value(category, diff)
                run = 0
                for value in zz[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(ac_code[0xF0], 8)
                        run -= 16
                    category = abs(value).bit_length()
                    put(ac_code[(run << 4) | category], 8)
                    put_value(category, value)
                    run = 0
                if run:
                    put(ac_code[0x00], 8)
    if count:
        put((1 << (8 - count)) - 1, 8 - count)

    def segment(marker, body):
        return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body

    head = b'\xff\xd8' + segment(0xE0, b'JFIF\0\x01\x01\0\0\x01\0\x01\0\0')
    for n, q in enumerate(tables):
        head += segment(0xDB, bytes([n]) + bytes(q[i] for i in ZIGZAG))
    head += segment(0xC0, struct.pack('>BHHB', 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for n in range(2):
        head += segment(0xC4, bytes([n]) + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12)))
        head += segment(0xC4, bytes([0x10 | n]) + bytes([0] * 7 + [162] + [0] * 8) + bytes(ac_symbols))
    head += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    with open(path, 'wb') as f:
        f.write(head + bytes(out) + b'\xff\xd9')


def write_flc(path, width, height, palette, frames):
    """An FLC file of 8-bit frames (lists of rows of palette indexes), each frame a full byte-run picture."""
    def chunk(kind, body):
        return struct.pack('<IH', len(body) + 6, kind) + body

    def byte_run(frame):
        body = bytearray()
        for row in frame:
            body.append(0)  # the packet count, which readers take from the width
            x = 0
            while x < width:
                run = 1
                while x + run < width and run < 127 and row[x + run] == row[x]:
                    run += 1
                body += bytes((run, row[x]))
                x += run
        return bytes(body)

    records = []
    for number, frame in enumerate(frames):
        chunks = []
        if number == 0:
            colours = b''.join(bytes(c) for c in palette) + b'\0' * (3 * (256 - len(palette)))
            chunks.append(chunk(4, struct.pack('<HBB', 1, 0, 0) + colours))
        chunks.append(chunk(15, byte_run(frame)))
        body = b''.join(chunks)
        records.append(struct.pack('<IHH8x', 16 + len(body), 0xF1FA, len(chunks)) + body)
    data = b''.join(records)
    header = bytearray(128)
    struct.pack_into('<IHHHHHHI', header, 0, 128 + len(data), 0xAF12, len(frames), width, height, 8, 0, 80)
    struct.pack_into('<I', header, 80, 128)
    with open(path, 'wb') as f:
        f.write(bytes(header) + data)


def write_chime(path, rate=22050):
    """Three bell notes, one after the other, as 16-bit mono samples."""
    samples = bytearray()
    length = int(rate * 1.6)
    for i in range(length):
        t = i / rate
        value = 0.0
        for start, freq in ((0.0, 660.0), (0.35, 880.0), (0.7, 990.0)):
            if t >= start:
                value += math.sin(2 * math.pi * freq * (t - start)) * math.exp(-4 * (t - start))
        samples += struct.pack('<h', int(9000 * value))
    with wave.open(path, 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(samples))


def write_tune(path):
    """A type 0 MIDI file: a rising phrase on the piano, a quarter note each at 120 beats a minute."""
    def delta(ticks):
        out = [ticks & 0x7F]
        ticks >>= 7
        while ticks:
            out.insert(0, 0x80 | (ticks & 0x7F))
            ticks >>= 7
        return bytes(out)

    events = bytearray(delta(0) + bytes((0xFF, 0x51, 3)) + (500000).to_bytes(3, 'big'))
    events += delta(0) + bytes((0xC0, 0))
    for note in (60, 64, 67, 72, 67, 64, 60):
        events += delta(0) + bytes((0x90, note, 90))
        events += delta(96) + bytes((0x80, note, 0))
    events += delta(0) + bytes((0xFF, 0x2F, 0))
    with open(path, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 96))
        f.write(b'MTrk' + struct.pack('>I', len(events)) + bytes(events))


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


def scene_layers(out):
    """The Scene screen's world, 1920 pixels wide: a still sky, stars tiled over the world, hills at half the
    world's pace, the ground and a village fixed in the world, and a traveller; the key colour is see-through."""
    write_bmp(os.path.join(out, 'scene_sky.bmp'), 640, 400, lambda x, y: mix((8, 10, 40), (90, 60, 120), y / 399))

    def stars(x, y):
        if (x, y) in ((13, 17), (61, 42), (37, 71), (70, 9)) or ((x - 44) ** 2 + (y - 24) ** 2) < 2:
            return (255, 250, 220)
        return KEY
    write_bmp(os.path.join(out, 'scene_stars.bmp'), 80, 80, stars)

    def hills(x, y):
        edge = 250 + 40 * math.sin(x / 97) + 18 * math.sin(x / 31 + 1)
        return mix((40, 50, 90), (20, 30, 60), (y - edge) / 150) if y >= edge else KEY
    write_bmp(os.path.join(out, 'scene_hills.bmp'), 1280, 400, hills)

    def ground(x, y):
        if y < 6:
            return (60, 150, 70) if (x // 3 + y) % 4 else (90, 190, 90)
        return mix((90, 70, 40), (50, 35, 20), y / 69) if (x // 40 + y // 10) % 2 else (100, 80, 50)
    write_bmp(os.path.join(out, 'scene_ground.bmp'), 1920, 70, ground)

    def village(x, y):
        for left, width, height, roof in ((0, 60, 60, (170, 60, 50)), (80, 80, 80, (120, 60, 140)),
                                          (190, 50, 50, (60, 120, 170))):
            bottom, top = 100, 100 - height
            if left <= x < left + width and top + 20 <= y < bottom:
                lit = (x - left) % 20 in range(6, 13) and (y - top - 30) % 25 in range(0, 9)
                return (250, 220, 120) if lit else (200, 190, 170)
            if top <= y < top + 20 and abs(x - left - width / 2) <= (y - top) * width / 40:
                return roof
        return KEY
    write_bmp(os.path.join(out, 'scene_village.bmp'), 240, 100, village)

    def traveller(x, y):
        if (x - 16) ** 2 + (y - 7) ** 2 < 36:
            return (250, 210, 170)
        if 11 <= x < 21 and 13 <= y < 30:
            return (200, 60, 60)
        if y >= 30 and (12 <= x < 15 or 17 <= x < 20):
            return (40, 40, 90)
        return KEY
    write_bmp(os.path.join(out, 'scene_traveller.bmp'), 32, 40, traveller)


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
    # Three pictures for the Formats screen. Soft hills suit a JPEG, flat colours a GIF, and a night a BMP.
    def hills(x, y):
        sky = mix((110, 160, 230), (250, 210, 170), y / 70)
        for top, near, far in ((62, (70, 120, 80), (120, 160, 110)), (80, (40, 100, 50), (80, 140, 70)),
                               (96, (20, 70, 30), (50, 110, 45))):
            edge = top + 10 * math.sin(x / 19 + top) + 6 * math.sin(x / 7 + top / 3)
            if y >= edge:
                sky = mix(far, near, min(1.0, (y - edge) / 30))
        return sky
    write_jpeg(os.path.join(out, 'hills.jpg'), 160, 120, hills)
    flag = [(250, 250, 245), (230, 60, 70), (250, 200, 40), (40, 90, 200), (30, 30, 50)]
    def pattern(x, y):
        if (x - 80) ** 2 + (y - 60) ** 2 < 34 ** 2:
            return 2 if (x - 80) ** 2 + (y - 60) ** 2 < 22 ** 2 else 4
        if (x // 20 + y // 20) % 2 == 0:
            return 3
        return 1 if (x + y) % 24 < 12 else 0
    write_gif(os.path.join(out, 'pattern.gif'), 160, 120, flag, pattern)
    def night(x, y):
        sky = mix((10, 10, 40), (60, 40, 110), y / 120)
        if (x - 118) ** 2 + (y - 32) ** 2 < 16 ** 2 and (x - 126) ** 2 + (y - 27) ** 2 >= 14 ** 2:
            return (250, 240, 190)
        if (x * 37 + y * 91) % 211 == 0 and y < 90:
            return (255, 255, 230)
        if y > 92 - 8 * abs(math.sin(x / 23)):
            return (15, 15, 25)
        return sky
    write_bmp(os.path.join(out, 'night.bmp'), 160, 120, night)
    title(os.path.join(out, 'formats.bmp'), 'FORMATS', 6, (255, 220, 120), (20, 20, 40))
    title(os.path.join(out, 'jpeg.bmp'), 'JPEG', 3, (230, 230, 240), (20, 20, 40))
    title(os.path.join(out, 'gif.bmp'), 'GIF', 3, (230, 230, 240), (20, 20, 40))
    title(os.path.join(out, 'bmp.bmp'), 'BMP', 3, (230, 230, 240), (20, 20, 40))
    title(os.path.join(out, 'form.bmp'), 'FORM', 6, (200, 170, 255), (20, 20, 40))
    title(os.path.join(out, 'chart.bmp'), 'CHART', 6, (255, 200, 110), (20, 20, 40))
    title(os.path.join(out, 'help.bmp'), 'HELP', 6, (140, 230, 200), (20, 20, 40))
    title(os.path.join(out, 'scene.bmp'), 'SCENE', 3, (230, 230, 240), (20, 20, 40))
    scene_layers(out)
    title(os.path.join(out, 'thanks.bmp'), 'THANK YOU!', 6, (255, 160, 200), (20, 20, 40))
    title(os.path.join(out, 'hint.bmp'), 'CLICK OR WAIT', 2, (230, 230, 240), (20, 20, 40))
    title(os.path.join(out, 'motion.bmp'), 'MOTION', 6, (255, 180, 90), (20, 20, 40))
    title(os.path.join(out, 'music.bmp'), 'SOUND AND MUSIC', 3, (230, 230, 240), (20, 20, 40))
    # A ball that circles a dark panel and a ring of lights that turns the other way, 24 frames.
    size_x, size_y = 200, 150
    palette = [(12, 16, 40), (40, 50, 100), (255, 200, 60), (255, 240, 200), (120, 220, 255), (30, 36, 80)]
    frames = []
    for n in range(24):
        angle = 2 * math.pi * n / 24
        bx, by = 100 + 60 * math.cos(angle), 75 + 45 * math.sin(angle)
        lights = [(100 + 70 * math.cos(-angle + k * math.pi / 4), 75 + 55 * math.sin(-angle + k * math.pi / 4))
                  for k in range(8)]
        frame = []
        for y in range(size_y):
            row = []
            for x in range(size_x):
                index = 1 if (x + y) % 16 < 8 else 5
                if any((x - lx) ** 2 + (y - ly) ** 2 < 25 for lx, ly in lights):
                    index = 4
                d = (x - bx) ** 2 + (y - by) ** 2
                if d < 16 ** 2:
                    index = 3 if (x - bx + 5) ** 2 + (y - by + 5) ** 2 < 25 else 2
                if x in (0, size_x - 1) or y in (0, size_y - 1):
                    index = 0
                row.append(index)
            frame.append(row)
        frames.append(frame)
    write_flc(os.path.join(out, 'orbit.flc'), size_x, size_y, palette, frames)
    # The solids screen: its title, a crate face for the turning cube, and a card that flies as a sprite.
    title(os.path.join(out, 'solids.bmp'), 'SOLIDS AND SPRITES', 4, (140, 255, 200), (20, 20, 40))
    def crate(x, y):
        if min(x, y, 63 - x, 63 - y) < 5 or abs(x - y) < 4 or abs(x + y - 63) < 4:
            return (150, 90, 40)
        return mix((230, 170, 90), (200, 135, 60), ((x // 8) % 2) * 0.5 + (y % 9) / 18)
    write_bmp(os.path.join(out, 'crate.bmp'), 64, 64, crate)
    def card(x, y):
        if min(x, y, 79 - x, 47 - y) < 3:
            return (250, 250, 245)
        if (x - 40) ** 2 + (y - 24) ** 2 < 13 ** 2:
            return (255, 210, 60)
        return mix((220, 60, 90), (120, 40, 160), x / 79)
    write_bmp(os.path.join(out, 'card.bmp'), 80, 48, card)
    write_chime(os.path.join(out, 'chime.wav'))
    write_tune(os.path.join(out, 'tune.mid'))


if __name__ == '__main__':
    main()
