#!/usr/bin/env python3
"""Draws the desktop's bundled fallback icons (used where the icon theme has none) as 32x32 PNGs
beside this script, one per freedesktop icon name the program asks for, and writes the resource
list fallback_icons.qrc that bundles them. Standard library only: shapes are rasterised four
times larger and averaged down.

    python3 app/qt/icons/make_icons.py
"""
import math
import os
import struct
import zlib

SIZE = 32
SCALE = 4
N = SIZE * SCALE

# Colours (r, g, b).
PAPER = (250, 250, 250)
EDGE = (90, 90, 90)
INK = (60, 60, 60)
GREY = (150, 150, 150)
BLUE = (52, 101, 164)
LIGHTBLUE = (114, 159, 207)
GREEN = (78, 154, 6)
RED = (204, 0, 0)
ORANGE = (245, 121, 0)
YELLOW = (237, 212, 0)
BROWN = (193, 125, 17)
SKY = (190, 220, 245)
TAN = (233, 185, 110)


class Icon:
    def __init__(self):
        self.px = [[None] * N for _ in range(N)]

    # All coordinates are in icon pixels (0..32); the shapes are filled at SCALE x SCALE.
    def polygon(self, points, color):
        pts = [(x * SCALE, y * SCALE) for x, y in points]
        for row in range(N):
            y = row + 0.5
            xs = []
            for i in range(len(pts)):
                (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % len(pts)]
                if (y1 <= y < y2) or (y2 <= y < y1):
                    xs.append(x1 + (y - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for col in range(max(0, int(math.ceil(a - 0.5))), min(N, int(math.floor(b - 0.5)) + 1)):
                    self.px[row][col] = color

    def rect(self, x, y, w, h, color):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], color)

    def frame(self, x, y, w, h, fill, edge=EDGE, t=1):
        self.rect(x, y, w, h, edge)
        if fill is not None:
            self.rect(x + t, y + t, w - 2 * t, h - 2 * t, fill)

    def line(self, x1, y1, x2, y2, color, w=2):
        dx, dy = x2 - x1, y2 - y1
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * w / 2, dx / length * w / 2
        self.polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)], color)
        self.disc(x1, y1, w / 2, color)
        self.disc(x2, y2, w / 2, color)

    def polyline(self, points, color, w=2):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], color, w)

    def disc(self, cx, cy, r, color, steps=32):
        self.polygon([(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps))
                      for i in range(steps)], color)

    def ring(self, cx, cy, r, color, w=2, fill=None):
        self.disc(cx, cy, r + w / 2, color)
        self.disc(cx, cy, r - w / 2, fill if fill else None)

    def arc(self, cx, cy, r, start, end, color, w=2, steps=24):
        pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
                cy - r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
        self.polyline(pts, color, w)
        return pts

    def arrow_head(self, x, y, angle, color, size=6):
        a = math.radians(angle)
        tip = (x + size * math.cos(a), y - size * math.sin(a))
        left = (x + size * 0.8 * math.cos(a + 2.2), y - size * 0.8 * math.sin(a + 2.2))
        right = (x + size * 0.8 * math.cos(a - 2.2), y - size * 0.8 * math.sin(a - 2.2))
        self.polygon([tip, left, right], color)

    def arrow(self, x1, y1, x2, y2, color, w=3):
        angle = math.degrees(math.atan2(-(y2 - y1), x2 - x1))
        self.line(x1, y1, x2, y2, color, w)
        self.arrow_head(x2, y2, angle, color, size=w * 2.4)

    def png(self):
        raw = bytearray()
        for y in range(SIZE):
            raw.append(0)
            for x in range(SIZE):
                r = g = b = a = 0
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        c = self.px[y * SCALE + sy][x * SCALE + sx]
                        if c is not None:
                            r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
                if a:
                    raw += bytes((r // a, g // a, b // a, a * 255 // (SCALE * SCALE)))
                else:
                    raw += bytes(4)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---- motifs ----

def page(i, x=6, y=2, w=20, h=28, lines=True):
    i.polygon([(x, y), (x + w - 7, y), (x + w, y + 7), (x + w, y + h), (x, y + h)], EDGE)
    i.polygon([(x + 1, y + 1), (x + w - 7.5, y + 1), (x + w - 1, y + 7.5), (x + w - 1, y + h - 1), (x + 1, y + h - 1)],
              PAPER)
    i.polygon([(x + w - 7, y), (x + w - 7, y + 7), (x + w, y + 7)], GREY)
    if lines:
        for k in range(4):
            i.rect(x + 4, y + 11 + 4 * k, w - 8 - (4 if k == 3 else 0), 1.5, GREY)


def folder(i):
    i.polygon([(2, 8), (11, 8), (14, 11), (28, 11), (28, 27), (2, 27)], BROWN)
    i.polygon([(3, 14), (30, 14), (27, 27), (2, 27)], TAN)


def floppy(i, x=4, y=4, s=24):
    i.frame(x, y, s, s, BLUE, EDGE)
    i.rect(x + 5, y + 1, s - 10, 8, PAPER)
    i.rect(x + s - 10, y + 2, 3, 6, BLUE)
    i.rect(x + 4, y + s - 10, s - 8, 9, LIGHTBLUE)


def lines(i, widths, x0=4, top=6, step=5, aligns="l", w=24):
    for k, (lw, al) in enumerate(zip(widths, aligns * len(widths))):
        x = x0 if al == "l" else (x0 + w - lw if al == "r" else x0 + (w - lw) / 2)
        i.rect(x, top + k * step, lw, 2.5, INK)


def magnifier(i, cx, cy, r=6):
    i.line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, INK, 3.5)
    i.ring(cx, cy, r, INK, 2.5, fill=SKY)


def pencil(i, x1, y1, x2, y2):
    i.line(x1, y1, x2, y2, ORANGE, 5)
    i.line(x1, y1, x1 + (x2 - x1) * 0.15, y1 + (y2 - y1) * 0.15, INK, 2)


def letter(i, ch, x, y, s, color, w=3):
    """A few letters as strokes in a box of s x s at x, y."""
    P = lambda u, v: (x + u * s, y + v * s)  # noqa: E731
    if ch == "B":
        i.line(*P(0.2, 0), *P(0.2, 1), color, w)
        i.polyline([P(0.2, 0), P(0.6, 0), P(0.75, 0.12), P(0.75, 0.38), P(0.6, 0.48), P(0.2, 0.48)], color, w)
        i.polyline([P(0.6, 0.48), P(0.82, 0.6), P(0.82, 0.88), P(0.65, 1), P(0.2, 1)], color, w)
    elif ch == "I":
        i.line(*P(0.55, 0), *P(0.4, 1), color, w)
        i.line(*P(0.35, 0), *P(0.75, 0), color, w * 0.7)
        i.line(*P(0.2, 1), *P(0.6, 1), color, w * 0.7)
    elif ch == "U":
        i.polyline([P(0.2, 0), P(0.2, 0.7), P(0.3, 0.9), P(0.5, 0.97), P(0.7, 0.9), P(0.8, 0.7), P(0.8, 0)], color, w)
    elif ch == "S":
        i.polyline([P(0.8, 0.1), P(0.6, 0), P(0.35, 0), P(0.2, 0.12), P(0.2, 0.35), P(0.35, 0.47), P(0.65, 0.53),
                    P(0.8, 0.65), P(0.8, 0.88), P(0.65, 1), P(0.35, 1), P(0.2, 0.9)], color, w)
    elif ch == "A":
        i.polyline([P(0.1, 1), P(0.5, 0), P(0.9, 1)], color, w)
        i.line(*P(0.27, 0.62), *P(0.73, 0.62), color, w * 0.8)
    elif ch == "?":
        i.polyline([P(0.2, 0.25), P(0.3, 0.05), P(0.5, 0), P(0.7, 0.05), P(0.8, 0.25), P(0.7, 0.42), P(0.5, 0.55),
                    P(0.5, 0.7)], color, w)
        i.disc(*P(0.5, 0.95), w * 0.6, color)
    elif ch == "i":
        i.disc(*P(0.5, -0.1), w * 0.6, color)
        i.line(*P(0.5, 0.35), *P(0.5, 1), color, w)


def gear(i, cx, cy, r, color):
    pts = []
    for k in range(32):
        a = 2 * math.pi * k / 32
        rr = r if (k // 2) % 2 == 0 else r * 0.72
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    i.polygon(pts, color)
    i.disc(cx, cy, r * 0.35, None)


def printer(i):
    i.frame(9, 3, 14, 10, PAPER)
    i.frame(3, 11, 26, 12, (186, 189, 182))
    i.frame(8, 19, 16, 10, PAPER)
    i.rect(24, 14, 3, 2, GREEN)


def clipboard(i):
    i.frame(5, 5, 22, 25, BROWN)
    i.rect(8, 8, 16, 19, PAPER)
    i.frame(11, 2, 10, 6, GREY)


def undo_arrow(i, flip):
    """The head at the top left pointing left, the tail bending round on the right (mirrored for redo)."""
    sx = (lambda v: 32 - v) if flip else (lambda v: v)
    bend = [(18 + 8 * math.cos(math.radians(a)), 18 - 8 * math.sin(math.radians(a))) for a in range(90, -91, -15)]
    pts = [(11, 10)] + bend + [(9, 26)]
    i.polyline([(sx(x), y) for x, y in pts], BLUE, 3.5)
    i.arrow_head(sx(10), 10, 0 if flip else 180, BLUE, size=8)


def table(i, color=EDGE):
    i.frame(3, 5, 26, 22, PAPER, color)
    i.rect(3, 5, 26, 6, LIGHTBLUE)
    for x in (11.5, 20):
        i.rect(x, 5, 1, 22, color)
    for y in (11, 16.5, 21.5):
        i.rect(3, y, 26, 1, color)


# ---- the icons ----

def draw(name):
    i = Icon()
    if name in ("x-office-document", "document-properties", "document-page-setup", "document-print-preview",
                "document-export", "document-import", "application-pdf", "text-html", "document-new",
                "accessories-text-editor", "insert-text"):
        page(i, lines=name not in ("application-pdf", "text-html", "insert-text"))
    if name == "document-new":
        i.disc(24, 24, 6, YELLOW)
        i.line(24, 20, 24, 28, ORANGE, 2)
        i.line(20, 24, 28, 24, ORANGE, 2)
    elif name == "document-open":
        folder(i)
    elif name == "document-open-recent":
        folder(i)
        i.disc(23, 22, 7, PAPER)
        i.ring(23, 22, 6, BLUE, 2)
        i.polyline([(23, 18), (23, 22), (26, 24)], BLUE, 1.8)
    elif name == "document-save":
        floppy(i)
    elif name == "document-save-as":
        floppy(i, 2, 2, 22)
        pencil(i, 18, 30, 30, 18)
    elif name == "document-print":
        printer(i)
    elif name == "document-print-preview":
        magnifier(i, 15, 15, 6)
    elif name == "document-page-setup":
        i.rect(2, 2, 3, 28, ORANGE)
        for y in range(4, 30, 4):
            i.rect(4, y, 3, 1, INK)
    elif name == "document-properties":
        i.disc(22, 23, 7, BLUE)
        letter(i, "i", 19, 20, 6, PAPER, 2)
    elif name == "document-export":
        i.arrow(12, 20, 28, 20, GREEN, 4)
    elif name == "document-import":
        i.arrow(2, 20, 18, 20, BLUE, 4)
    elif name == "application-pdf":
        i.rect(7, 15, 18, 9, RED)
        i.rect(10, 18.5, 12, 2, PAPER)
    elif name == "text-html":
        i.disc(16, 19, 8, LIGHTBLUE)
        i.ring(16, 19, 8, BLUE, 1.5)
        i.line(8, 19, 24, 19, BLUE, 1.2)
        i.line(16, 11, 16, 27, BLUE, 1.2)
    elif name == "application-exit":
        i.frame(4, 3, 14, 26, BROWN)
        i.rect(6, 5, 10, 22, TAN)
        i.arrow(14, 16, 29, 16, RED, 4)
    elif name == "accessories-text-editor":
        pencil(i, 12, 28, 29, 11)
    elif name == "insert-text":
        letter(i, "A", 9, 10, 14, BLUE, 3)
    elif name == "edit-copy":
        page(i, 3, 2, 17, 22, lines=False)
        page(i, 12, 8, 17, 22)
    elif name == "edit-cut":
        i.line(10, 3, 21, 20, INK, 2.5)
        i.line(22, 3, 11, 20, INK, 2.5)
        i.ring(9, 24, 4, RED, 2.5)
        i.ring(23, 24, 4, RED, 2.5)
    elif name == "edit-paste":
        clipboard(i)
        page(i, 14, 12, 15, 18)
    elif name in ("edit-undo", "edit-redo"):
        undo_arrow(i, name == "edit-redo")
    elif name == "edit-find":
        magnifier(i, 13, 13, 8)
    elif name == "edit-find-replace":
        magnifier(i, 11, 11, 7)
        i.arrow(18, 27, 29, 27, GREEN, 3)
        i.arrow(29, 21, 29, 30, GREEN, 0.1)
    elif name == "edit-select-all":
        for k in range(0, 24, 4):
            for (x, y, w, h) in ((4 + k, 4, 2, 1.5), (4 + k, 26.5, 2, 1.5), (4, 4 + k, 1.5, 2), (26.5, 4 + k, 1.5, 2)):
                i.rect(x, y, w, h, INK)
        lines(i, [16, 12, 16], x0=8, top=10, step=5)
    elif name.startswith("format-justify-"):
        kind = name.split("-")[-1]
        widths = [24, 18, 24, 14, 24] if kind != "fill" else [24] * 5
        lines(i, widths, aligns={"left": "l", "right": "r", "center": "c", "fill": "l"}[kind])
    elif name in ("format-indent-more", "format-indent-less"):
        for k in range(5):
            x = 14 if k in (1, 2, 3) else 4
            i.rect(x, 5 + 5 * k, 28 - x, 2.5, INK)
        if name.endswith("more"):
            i.arrow_head(6, 17, 0, BLUE, 7)
            i.rect(2, 16, 5, 2.5, BLUE)
        else:
            i.arrow_head(5, 17, 180, BLUE, 7)
            i.rect(5, 16, 6, 2.5, BLUE)
    elif name == "format-list-unordered":
        for k in range(3):
            i.disc(6, 8 + 8 * k, 2.5, BLUE)
            i.rect(12, 7 + 8 * k, 17, 2.5, INK)
    elif name == "format-list-ordered":
        for k in range(3):
            i.rect(4, 5 + 8 * k, 2, 6, BLUE)
            for m in range(k):
                i.rect(7 + 3 * m, 5 + 8 * k, 2, 6, BLUE)
            i.rect(14, 7 + 8 * k, 15, 2.5, INK)
    elif name in ("format-text-direction-ltr", "format-text-direction-rtl"):
        i.rect(12, 3, 2.5, 18, INK)
        i.rect(17, 3, 2.5, 18, INK)
        i.disc(12, 8, 5, INK)
        if name.endswith("ltr"):
            i.arrow(4, 26, 26, 26, BLUE, 3)
        else:
            i.arrow(28, 26, 6, 26, BLUE, 3)
    elif name == "format-text-bold":
        letter(i, "B", 6, 4, 22, INK, 5)
    elif name == "format-text-italic":
        letter(i, "I", 7, 4, 20, INK, 3.5)
    elif name == "format-text-underline":
        letter(i, "U", 7, 3, 18, INK, 3.5)
        i.rect(5, 26, 22, 2.5, BLUE)
    elif name == "format-text-strikethrough":
        letter(i, "S", 7, 4, 20, INK, 3)
        i.rect(3, 14.5, 26, 2.5, RED)
    elif name == "help-about":
        i.disc(16, 16, 13, BLUE)
        letter(i, "i", 10, 11, 12, PAPER, 3.5)
    elif name == "help-contents":
        i.disc(16, 16, 13, BLUE)
        letter(i, "?", 10, 7, 12, PAPER, 3)
    elif name == "insert-image":
        i.frame(2, 5, 28, 22, SKY)
        i.disc(22, 12, 3, YELLOW)
        i.polygon([(3, 26), (12, 14), (19, 22), (23, 18), (29, 26)], GREEN)
    elif name == "insert-link":
        for (x, y) in ((2, 15), (16, 9)):
            i.rect(x, y, 14, 8, BLUE)
            i.rect(x + 2.5, y + 2.5, 9, 3, None)
        i.line(11, 17, 21, 15, BLUE, 2.5)
    elif name == "insert-table":
        table(i)
    elif name == "preferences-desktop-font":
        letter(i, "A", 3, 6, 20, INK, 3.5)
        letter(i, "A", 18, 16, 12, BLUE, 2.5)
    elif name == "preferences-system":
        gear(i, 16, 16, 13, GREY)
    elif name == "tools-check-spelling":
        lines(i, [22, 16], x0=4, top=5, step=6)
        i.polyline([(8, 22), (14, 28), (28, 12)], GREEN, 4)
    elif name == "window-close":
        i.disc(16, 16, 13, RED)
        i.line(11, 11, 21, 21, PAPER, 3.5)
        i.line(21, 11, 11, 21, PAPER, 3.5)
    elif name == "x-office-document":
        pass
    return i


NAMES = [
    "accessories-text-editor", "application-exit", "application-pdf", "document-export", "document-import",
    "document-new", "document-open", "document-open-recent", "document-page-setup", "document-print",
    "document-print-preview", "document-properties", "document-save", "document-save-as", "edit-copy", "edit-cut",
    "edit-find", "edit-find-replace", "edit-paste", "edit-redo", "edit-select-all", "edit-undo",
    "format-indent-less", "format-indent-more", "format-justify-center", "format-justify-fill",
    "format-justify-left", "format-justify-right", "format-list-ordered", "format-list-unordered",
    "format-text-bold", "format-text-direction-ltr", "format-text-direction-rtl", "format-text-italic",
    "format-text-strikethrough", "format-text-underline", "help-about", "help-contents", "insert-image",
    "insert-link", "insert-table", "insert-text", "preferences-desktop-font", "preferences-system",
    "text-html", "tools-check-spelling", "window-close", "x-office-document",
]

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name in NAMES:
        with open(os.path.join(here, name + ".png"), "wb") as f:
            f.write(draw(name).png())
    with open(os.path.join(here, "fallback_icons.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/icons">\n')
        for name in NAMES:
            f.write("  <file>%s.png</file>\n" % name)
        f.write("</qresource>\n</RCC>\n")
