#!/usr/bin/env python3
"""Draws the program's own start-up pictures as Windows bitmaps into a folder (run by the build):

  SPLASH_BMP.bmp           440 x 100, 24 bits  splash screen of the school program
  SPLASH_BMP2.bmp          440 x 100, 24 bits  splash screen of the teacher-input edition
  MRV.bmp                  440 x 100, 24 bits  banner of the about box
  MRV_Zugang_OK.bmp         48 x 48,  32 bits  teachers admitted (green disc, check mark)
  MRV_Zugang_Gesperrt.bmp   48 x 48,  32 bits  teachers locked out (red disc, bar)

Usage: draw_artwork.py <output folder>. Plain Python, no imaging library: lettering from a small
pixel font of its own, discs and strokes antialiased by supersampling. The output is the same on
every machine.
"""
import os
import struct
import sys

# 5 x 9 pixel font: two rows for umlaut dots, seven for the letter.
GLYPHS = {
    "A": ["", "", " ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["", "", "#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": ["", "", " ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["", "", "#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["", "", "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["", "", "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": ["", "", " ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["", "", "#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": ["", "", " ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "K": ["", "", "#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["", "", "#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["", "", "#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["", "", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": ["", "", " ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["", "", "#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["", "", "#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": ["", "", " ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["", "", "#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["", "", "#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["", "", "#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "Z": ["", "", "#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    "Ä": [" # # ", "", " ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "Ü": [" # # ", "", "#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "-": ["", "", "", "", "", " ### ", "", "", ""],
    " ": [""] * 9,
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


class Canvas:
    def __init__(self, width, height, alpha=False):
        self.width, self.height, self.alpha = width, height, alpha
        self.pixels = [[(0, 0, 0, 0 if alpha else 255)] * width for _ in range(height)]

    def put(self, x, y, rgb, cover=1.0):
        """Blends rgb over the pixel with coverage 0..1 (source-over)."""
        if not (0 <= x < self.width and 0 <= y < self.height) or cover <= 0:
            return
        r, g, b, a = self.pixels[y][x]
        cover = min(cover, 1.0)
        out_a = cover + (a / 255) * (1 - cover)
        if out_a <= 0:
            return
        mix = [(c * cover + d * (a / 255) * (1 - cover)) / out_a for c, d in zip(rgb, (r, g, b))]
        self.pixels[y][x] = (round(mix[0]), round(mix[1]), round(mix[2]), round(out_a * 255))

    def gradient(self, left, right):
        for y in range(self.height):
            for x in range(self.width):
                t = x / (self.width - 1)
                shade = 1.0 - 0.18 * (y / (self.height - 1))
                rgb = [round((l + (r - l) * t) * shade) for l, r in zip(left, right)]
                self.pixels[y][x] = (rgb[0], rgb[1], rgb[2], 255)

    def text(self, x0, y0, text, scale, rgb, shadow=None):
        for offset, colour in (((1, 1), shadow), ((0, 0), rgb)):
            if colour is None:
                continue
            x = x0 + offset[0] * max(1, scale // 3)
            for ch in text:
                for row, line in enumerate(GLYPHS[ch]):
                    for col, mark in enumerate(line):
                        if mark != "#":
                            continue
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x + col * scale + dx, y0 + offset[1] * max(1, scale // 3) + row * scale + dy,
                                         colour)
                x += 6 * scale

    def shape(self, inside, rgb, box=None, samples=4):
        """Fills the points (x, y as floats) for which inside is true, antialiased; box (x0, y0, x1, y1)
        bounds the pixels looked at."""
        step = 1.0 / samples
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                           for i in range(samples) for j in range(samples))
                self.put(x, y, rgb, hits / (samples * samples))

    def bmp(self):
        """The canvas as a bottom-up Windows bitmap: 24 bits, or 32 bits with alpha (V4 header)."""
        if not self.alpha:
            stride = (self.width * 3 + 3) & ~3
            rows = []
            for y in reversed(range(self.height)):
                row = bytearray()
                for r, g, b, _ in self.pixels[y]:
                    row += bytes((b, g, r))
                row += b"\0" * (stride - len(row))
                rows.append(bytes(row))
            data = b"".join(rows)
            info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        else:
            data = b"".join(bytes((b, g, r, a)) for y in reversed(range(self.height)) for r, g, b, a in self.pixels[y])
            info = struct.pack("<IiiHHIIiiII", 108, self.width, self.height, 1, 32, 3, len(data), 2835, 2835, 0, 0)
            info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
            info += struct.pack("<I", 0x73524742) + b"\0" * 36 + b"\0" * 12  # sRGB, no endpoints or gamma
        offset = 14 + len(info)
        return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + data


def banner(left, right, title, subtitle, title_rgb, sub_rgb, shadow):
    c = Canvas(440, 100)
    c.gradient(left, right)
    # A row of report-card sheets on the right: the program's subject.
    for i in range(3):
        x0, y0 = 340 + i * 22, 18 + i * 6
        c.shape(lambda x, y: True, (255, 255, 255), (x0, y0, x0 + 40, y0 + 56), samples=1)
        for line in range(5):
            ly = y0 + 10 + line * 8
            c.shape(lambda x, y: True, (170, 185, 210), (x0 + 6, ly, x0 + 34, ly + 2), samples=1)
    c.text(20, 8, title, 5, title_rgb, shadow)
    c.text(22, 70, subtitle, 2, sub_rgb)
    return c


def disc_icon(rgb, mark):
    c = Canvas(48, 48, alpha=True)
    c.shape(lambda x, y: (x - 24) ** 2 + (y - 24) ** 2 <= 22 ** 2, (40, 40, 40))          # rim
    c.shape(lambda x, y: (x - 24) ** 2 + (y - 24) ** 2 <= 20.5 ** 2, rgb)
    c.shape(lambda x, y: (x - 19) ** 2 + (y - 17) ** 2 <= 9 ** 2, tuple(min(255, v + 60) for v in rgb))  # shine
    c.shape(lambda x, y: (x - 24) ** 2 + (y - 24) ** 2 <= 20.5 ** 2 and (x - 19) ** 2 + (y - 17) ** 2 > 9 ** 2
            and (x - 24) ** 2 + (y - 24) ** 2 > 17 ** 2, rgb)
    c.shape(mark, (255, 255, 255))
    return c


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = {
        "SPLASH_BMP.bmp": banner((22, 60, 140), (52, 109, 199), "MEROVISTA", "ZEUGNISPROGRAMM",
                                 (255, 255, 255), (220, 232, 255), (10, 30, 80)),
        "SPLASH_BMP2.bmp": banner((14, 92, 80), (40, 150, 120), "TESSARON", "EINGABE FÜR LEHRKRÄFTE",
                                  (255, 255, 255), (215, 245, 232), (5, 50, 40)),
        "MRV.bmp": banner((52, 109, 199), (160, 192, 238), "MEROVISTA", "ZEUGNISSE FÜR SCHULEN",
                          (255, 255, 255), (255, 255, 255), (22, 60, 140)),
        "MRV_Zugang_OK.bmp": disc_icon((46, 160, 67), lambda x, y: near_segment(x, y, 14, 25, 21, 32, 5.5)
                                       or near_segment(x, y, 21, 32, 34, 16, 5.5)),
        "MRV_Zugang_Gesperrt.bmp": disc_icon((200, 40, 40), lambda x, y: 12 <= x <= 36 and 21 <= y <= 27),
    }
    for name, canvas in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(canvas.bmp())


if __name__ == "__main__":
    main()
