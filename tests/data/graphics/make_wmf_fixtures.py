#!/usr/bin/env python3
"""Writes the small Windows-metafile fixtures of the metafile tests into this folder.

placeable_shapes.wmf: placeable header (box 0,0-1000,500 at 1000 units per inch), a green
pen, a yellow brush, a rectangle, an ellipse, a polygon, an Arial font and the text "WMF text".
plain_lines.wmf: no placeable header; a window of 200 x 100, a move and a line, a 2x1 DIB
stretched into 20 x 10.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def rec(function, *words, raw=b""):
    params = b"".join(struct.pack("<H", w & 0xFFFF) for w in words) + raw
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def color(r, g, b):
    return [r | (g << 8), b]


def metafile(records, objects):
    body = b"".join(records) + rec(0x0000)
    size_words = (18 + len(body)) // 2
    biggest = max(len(r) // 2 for r in records + [rec(0)])
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, objects, biggest, 0)
    return header + body


def placeable(box, inch, wmf):
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, *box, inch, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", head):
        checksum ^= w
    return head + struct.pack("<H", checksum) + wmf


def shapes():
    face = b"Arial".ljust(32, b"\0")
    font = struct.pack("<hhhhhBBBBBBBB", -100, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0) + face
    text = b"WMF text"
    records = [
        rec(0x020B, 0, 0),                          # SETWINDOWORG y, x
        rec(0x020C, 500, 1000),                     # SETWINDOWEXT y, x
        rec(0x02FA, 0, 10, 0, *color(0, 128, 0)),  # CREATEPENINDIRECT -> 0
        rec(0x02FC, 0, *color(255, 255, 0), 0),    # CREATEBRUSHINDIRECT -> 1
        rec(0x012D, 0), rec(0x012D, 1),             # SELECTOBJECT
        rec(0x041B, 200, 300, 50, 50),              # RECTANGLE bottom right top left
        rec(0x0418, 200, 600, 50, 350),             # ELLIPSE
        rec(0x0324, 3, 700, 200, 950, 200, 825, 50),  # POLYGON
        rec(0x02FB, raw=font),                      # CREATEFONTINDIRECT -> 2
        rec(0x012D, 2),
        rec(0x0209, *color(0, 0, 255)),             # SETTEXTCOLOR
        rec(0x0102, 1, 0),                          # SETBKMODE TRANSPARENT
        rec(0x0521, len(text), raw=text + struct.pack("<hh", 300, 50)),  # TEXTOUT count, text, y, x
        rec(0x01F0, 0),                             # DELETEOBJECT pen
    ]
    return placeable((0, 0, 1000, 500), 1000, metafile(records, 3))


def lines():
    bmi = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, 8, 0, 0, 0, 0)
    bits = bytes([0, 0, 255, 255, 0, 0, 0, 0])
    records = [
        rec(0x020C, 100, 200),                       # SETWINDOWEXT
        rec(0x0214, 10, 10),                         # MOVETO y, x
        rec(0x0213, 90, 190),                        # LINETO y, x
        # STRETCHDIB rop(2 words) usage srcH srcW ySrc xSrc destH destW yDst xDst DIB
        rec(0x0F43, 0x0020, 0x00CC, 0, 1, 2, 0, 0, 10, 20, 40, 30, raw=bmi + bits),
    ]
    return metafile(records, 0)


def main():
    for name, data in (("placeable_shapes.wmf", shapes()), ("plain_lines.wmf", lines())):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
