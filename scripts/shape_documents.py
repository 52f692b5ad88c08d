#!/usr/bin/env python3
"""Writes documents of random shapes for the publisher's ink check, the same ones for a seed.

Each document is RTF or HTML, with the publisher's paper for it (A4, A5 or Letter, upright or
landscape, wide or narrow margins) in a file beside it: NAME.args holds the arguments to give
`quillamy-publish` after the document. The documents hold tables with random row and column
spans, nested up to three deep (HTML; RTF two), of 1 to 120 columns, cells taller than a page
beside short ones, pictures in cells smaller and larger than their cells, and (RTF) paragraphs
with indents and tab stops around the text width, right tabs with leaders among them.

Every word is a token naming its place: kCwNx is word N of cell C (C = 0: the body), so that a
reader of the PDF can tell a word lost or drawn twice, and the order of a cell's words, however
the cells stand on the pages. A word broken over lines (a column narrower than a word) is not a
token there, but its letters still count.

Usage: shape_documents.py SEED COUNT OUTDIR
  writes OUTDIR/shapes_SEED_I.rtf or .html and .args for I = 1 .. COUNT, and the picture they
  show (shapes_picture.png); prints the documents' names, one a line.
"""
import os
import random
import struct
import sys
import zlib

PAPERS = {'A4': (210.0, 297.0), 'A5': (148.0, 210.0), 'Letter': (215.9, 279.4)}
TWIPS_PER_MM = 1440 / 25.4
PICTURE_SIZE = (8, 6)


def picture_png():
    """A small picture of four coloured quarters (8 x 6 pixels)."""
    width, height = PICTURE_SIZE
    rows = b''
    for y in range(height):
        rows += b'\x00' + b''.join(bytes(((200, 40, 40), (40, 120, 200), (40, 160, 60), (230, 200, 40))[
            (x * 2 // width) + 2 * (y * 2 // height)]) for x in range(width))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


class Shapes:
    """One document's random shape: the tokens it hands out and its page."""

    def __init__(self, rng):
        self.rng = rng
        self.cells = 0
        name = rng.choice(sorted(PAPERS))
        width, height = PAPERS[name]
        self.landscape = rng.random() < 0.35
        if self.landscape:
            width, height = height, width
        kind = rng.choice(['wide', 'narrow', 'mixed'])
        if kind == 'wide':
            margins = [rng.randint(25, 40) for _ in range(4)]
        elif kind == 'narrow':
            margins = [rng.randint(3, 10) for _ in range(4)]
        else:
            margins = [rng.choice([rng.randint(3, 10), rng.randint(25, 40)]) for _ in range(4)]
        self.args = ['--paper', name] + (['--landscape'] if self.landscape else []) + [
            '--margins', ','.join(map(str, margins))]
        top, right, bottom, left = margins
        self.text_width = int((width - left - right) * TWIPS_PER_MM)
        self.text_height = int((height - top - bottom) * TWIPS_PER_MM)

    def cell(self):
        self.cells += 1
        return self.cells

    def lines(self, cell, count, words=(1, 4)):
        """count lines of tokens of cell, numbered on from where the cell's last line ended."""
        out, n = [], getattr(self, 'seq_%d' % cell, 0)
        for _ in range(count):
            k = self.rng.randint(*words)
            out.append(['k%dw%dx' % (cell, n + i + 1) for i in range(k)])
            n += k
        setattr(self, 'seq_%d' % cell, n)
        return out

    def content(self):
        """What a cell holds: 'words', 'tall', 'picture' or 'nested'."""
        roll = self.rng.random()
        if roll < 0.12:
            return 'tall'
        if roll < 0.24:
            return 'picture'
        if roll < 0.40:
            return 'nested'
        return 'words'

    def columns(self):
        roll = self.rng.random()
        if roll < 0.6:
            return self.rng.randint(1, 6)
        if roll < 0.85:
            return self.rng.randint(7, 30)
        return self.rng.randint(31, 120)

    def grid(self, rows, cols):
        """Cells placed over rows x cols with random spans: [(row, col, rowspan, colspan)]."""
        taken = [[False] * cols for _ in range(rows)]
        cells = []
        for r in range(rows):
            for c in range(cols):
                if taken[r][c]:
                    continue
                span_c = 1
                if self.rng.random() < 0.25:
                    free = 1
                    while c + free < cols and not taken[r][c + free] and free < 4:
                        free += 1
                    span_c = self.rng.randint(1, free)
                span_r = 1
                if self.rng.random() < 0.25:
                    span_r = self.rng.randint(1, min(3, rows - r))
                    while any(taken[r + i][c + j] for i in range(span_r) for j in range(span_c)):
                        span_r -= 1
                for i in range(span_r):
                    for j in range(span_c):
                        taken[r + i][c + j] = True
                cells.append((r, c, span_r, span_c))
        return cells

    def tall_count(self):
        """Lines enough for a cell taller than a page (at about 14 pt a line)."""
        return int(self.text_height / 280 * self.rng.uniform(1.1, 1.8))


def html_table(shapes, depth, out):
    rng = shapes.rng
    cols = shapes.columns() if depth == 1 else rng.randint(1, 4)
    rows = rng.randint(1, 5)
    out.append('<table border="1" cellpadding="%d">' % rng.choice([0, 1, 3]))
    cells = shapes.grid(rows, cols)
    for r in range(rows):
        out.append('<tr>')
        for row, col, span_r, span_c in cells:
            if row != r:
                continue
            spans = (' rowspan="%d"' % span_r if span_r > 1 else '') + (' colspan="%d"' % span_c if span_c > 1 else '')
            out.append('<td%s>' % spans)
            cell = shapes.cell()
            kind = shapes.content()
            if kind == 'nested' and depth >= 3:
                kind = 'words'
            if kind == 'tall':
                out.extend('<p>%s</p>' % ' '.join(line) for line in shapes.lines(cell, shapes.tall_count(), (1, 2)))
            elif kind == 'picture':
                out.append('<p>%s</p>' % ' '.join(shapes.lines(cell, 1)[0]))
                size = rng.choice([(24, 18), (160, 120), (900, 675)])
                out.append('<img src="shapes_picture.png" width="%d" height="%d">' % size)
            elif kind == 'nested':
                out.append('<p>%s</p>' % ' '.join(shapes.lines(cell, 1)[0]))
                html_table(shapes, depth + 1, out)
                out.append('<p>%s</p>' % ' '.join(shapes.lines(cell, 1)[0]))
            else:
                out.extend('<p>%s</p>' % ' '.join(line) for line in shapes.lines(cell, rng.randint(1, 3)))
            out.append('</td>')
        out.append('</tr>')
    out.append('</table>')


def html_document(shapes):
    out = ['<!DOCTYPE html>', '<html><head><meta charset="utf-8"><title>shapes</title></head><body>']
    for _ in range(shapes.rng.randint(1, 3)):
        out.append('<p>%s</p>' % ' '.join(shapes.lines(0, 1, (2, 6))[0]))
        html_table(shapes, 1, out)
    out.append('<p>%s</p>' % ' '.join(shapes.lines(0, 1, (2, 6))[0]))
    out.append('</body></html>')
    return '\n'.join(out) + '\n'


def rtf_paragraph(shapes, cell, words):
    """A paragraph with indents and tab stops around the text width: now and then an indent
    past it, or a hanging indent past the paper's edge."""
    rng = shapes.rng
    width = shapes.text_width
    left = rng.choice([0, 0, rng.randint(0, width // 2), width - rng.randint(400, 1400)])
    right = rng.choice([0, 0, rng.randint(0, width // 4)])
    right = min(right, max(0, width - left - 1200))
    first = rng.choice([0, 0, rng.randint(-min(left, 720), 720)])
    roll = rng.random()
    if roll < 0.04:
        left = width + rng.randint(0, 1500)
    elif roll < 0.08:
        first = -left - rng.randint(200, 2000)
    stops = ''
    tabs = 0
    if rng.random() < 0.5:
        for where in sorted({rng.randint(width // 3, width - right - 200), width - right - rng.choice([0, 0, 1, 10, 40])}):
            kind = rng.choice(['', '\\tqr', '\\tqc', '\\tqr\\tldot'])
            stops += '%s\\tx%d' % (kind, where)
        tabs = rng.randint(1, 2)
    line = shapes.lines(cell, 1, words)[0]
    text = ''
    for i, token in enumerate(line):
        text += token
        if i < len(line) - 1:
            text += '\\tab ' if i < tabs else ' '
    return '\\pard\\li%d\\ri%d\\fi%d%s %s\\par\n' % (left, right, first, stops, text)


def rtf_table(shapes, out):
    rng = shapes.rng
    cols = shapes.columns()
    rows = rng.randint(1, 5)
    cells = shapes.grid(rows, cols)
    fixed = rng.random() < 0.3
    step = rng.choice([400, 800, 1600]) if fixed else max(1, shapes.text_width // cols)
    edges = [step * (c + 1) for c in range(cols)]
    by_row = [[] for _ in range(rows)]
    for cell in cells:
        row, col, span_r, span_c = cell
        for i in range(span_r):
            by_row[row + i].append((col, span_c, cell, i))
    gap = rng.choice([0, 30, 108])
    for r in range(rows):
        parts = sorted(by_row[r])
        head = '\\trowd\\trgaph%d' % gap
        for col, span_c, (row, _, span_r, _), i in parts:
            merge = ''
            if span_r > 1:
                merge = '\\clvmgf' if i == 0 else '\\clvmrg'
            head += '%s\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%d' % (
                merge, edges[col + span_c - 1])
        out.append(head + '\n')
        for col, span_c, (row, _, span_r, _), i in parts:
            if i > 0:
                out.append('\\pard\\intbl\\cell\n')
                continue
            cell = shapes.cell()
            kind = shapes.content()
            if kind == 'tall':
                for line in shapes.lines(cell, shapes.tall_count(), (1, 2)):
                    out.append('\\pard\\intbl %s\\par\n' % ' '.join(line))
            elif kind == 'picture':
                width, height = rng.choice([(360, 270), (2400, 1800), (13500, 10125)])
                out.append('\\pard\\intbl %s\\par\n' % ' '.join(shapes.lines(cell, 1)[0]))
                out.append('{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n%s}\\par\n' % (
                    PICTURE_SIZE[0], PICTURE_SIZE[1], width, height, picture_png().hex()))
            elif kind == 'nested':
                out.append('\\pard\\intbl %s\\par\n' % ' '.join(shapes.lines(cell, 1)[0]))
                rtf_nested(shapes, out)
                out.append('\\pard\\intbl %s\\cell\n' % ' '.join(shapes.lines(cell, 1)[0]))
                continue
            else:
                for line in shapes.lines(cell, rng.randint(1, 3)):
                    out.append('\\pard\\intbl %s\\par\n' % ' '.join(line))
            # The cell's last paragraph ends with \cell instead of \par.
            out[-1] = out[-1][:-len('\\par\n')] + '\\cell\n'
        out.append(head + '\\row\n')


def rtf_nested(shapes, out):
    """A table nested in the current cell (one level: the reader's nesting of RTF)."""
    rng = shapes.rng
    cols = rng.randint(1, 4)
    rows = rng.randint(1, 4)
    width = max(cols * 200, shapes.text_width // 3)
    for _ in range(rows):
        head = '\\trowd\\trgaph30'
        for c in range(cols):
            head += '\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%d' % (width * (c + 1) // cols)
        for _ in range(cols):
            cell = shapes.cell()
            count = shapes.tall_count() if rng.random() < 0.1 else rng.randint(1, 2)
            lines = shapes.lines(cell, count, (1, 2))
            for line in lines[:-1]:
                out.append('\\pard\\intbl\\itap2 %s\\par\n' % ' '.join(line))
            out.append('\\pard\\intbl\\itap2 %s\\nestcell\n' % ' '.join(lines[-1]))
        out.append('{\\*\\nesttableprops%s\\nestrow}{\\nonesttables\\par}\n' % head)


def rtf_document(shapes):
    out = ['{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n']
    for _ in range(shapes.rng.randint(1, 3)):
        for _ in range(shapes.rng.randint(1, 4)):
            out.append(rtf_paragraph(shapes, 0, (2, 6)))
        rtf_table(shapes, out)
    out.append(rtf_paragraph(shapes, 0, (2, 6)))
    out.append('}\n')
    return ''.join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split('Usage: ')[1])
    seed, count, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'shapes_picture.png'), 'wb') as png:
        png.write(picture_png())
    for i in range(1, count + 1):
        rng = random.Random('%d/%d' % (seed, i))
        shapes = Shapes(rng)
        kind = rng.choice(['rtf', 'html'])
        name = os.path.join(folder, 'shapes_%d_%d.%s' % (seed, i, kind))
        with open(name, 'w', encoding='utf-8') as doc:
            doc.write(rtf_document(shapes) if kind == 'rtf' else html_document(shapes))
        with open(name + '.args', 'w', encoding='utf-8') as args:
            args.write(' '.join(shapes.args) + '\n')
        print(name)


if __name__ == '__main__':
    main()
