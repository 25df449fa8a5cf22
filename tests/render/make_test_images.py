#!/usr/bin/env python3
"""Writes the images of the render tests into Data/Images/ (run from the repository root).

TestAtlas.png, 128 x 64, magenta wherever no frame lies:
  row 0: the "Strip" animation, four 24 x 24 frames 8 pixels apart (red, green, blue,
         yellow, each with a one-pixel white border), at x = 0, 32, 64, 96;
  row 1: 32 x 32 tiles at y = 32: "Solid" opaque white (x 0), "Half" white at alpha 128
         (x 32), "Marker" red on its left half and blue on its right (x 64).
Letterbox.png: 4 x 4 opaque white, coloured black by the archetype.
"""
import struct
import zlib


def write_png(path, width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(sum((list(p) for p in pixels[y * width:(y + 1) * width]), []))
                    for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


MAGENTA = (255, 0, 255, 255)
WHITE = (255, 255, 255, 255)
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
YELLOW = (255, 255, 0, 255)


def atlas():
    width, height = 128, 64
    pixels = [MAGENTA] * (width * height)

    def fill(x0, y0, w, h, colour):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                pixels[y * width + x] = colour

    for frame, colour in enumerate((RED, GREEN, BLUE, YELLOW)):
        fill(frame * 32, 0, 24, 24, WHITE)
        fill(frame * 32 + 1, 1, 22, 22, colour)
    fill(0, 32, 32, 32, WHITE)
    fill(32, 32, 32, 32, (255, 255, 255, 128))
    fill(64, 32, 16, 32, RED)
    fill(80, 32, 16, 32, BLUE)
    return width, height, pixels


write_png("Data/Images/TestAtlas.png", *atlas())
write_png("Data/Images/Letterbox.png", 4, 4, [WHITE] * 16)
