#!/usr/bin/env python3
"""Is every letter of a PDF where a reader sees it?

Reading the text of a PDF (pdftotext) returns letters drawn outside the page and letters that a
clip path hides, which no reader sees. Here mutool, a program we did not write, traces every
letter it draws with where it is, and renders each page twice at a low resolution: as it is,
and without its text. A letter is seen when the page as it is differs from the page without
text somewhere under the middle of its box: that is its ink over whatever is under it (a white
letter on a dark cell is ink as a black one on white is; a white letter on white, or one that
a clip hides, is not). A letter whose box has its middle outside the page is not seen either,
nor one that its clip paths (their boxes, as mutool traces them) cut by a third of its width.
mutool leaves out of its trace text wholly outside its clip, so every word that pdftotext reads
must also have ink under its box. Letters that draw nothing by themselves (spaces, joiners,
marks of direction) are not looked at.

Usage: ink_check.py [--dpi N] [--show N] [--save] PDF...
  Prints the letters not seen, a run of them a line (page, where, which), at most N runs (8),
  then a count; exits 1 when a letter is not seen, 2 when mutool cannot read a PDF. With
  --save, writes them for each X.pdf to X.ink instead (empty when all are seen), and the letters
  seen to X.seen, a line a page.
"""
import argparse
import html
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET

# A pixel of a letter differs this much (of 255) from the page without text under it.
INK = 24


def drawn_nothing(c):
    return c.isspace() or unicodedata.category(c)[0] in 'ZC'


def read_pgm(path):
    """(width, height, bytes) of a binary grey map."""
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        match = re.compile(rb'\s*(#[^\n]*\n\s*)*(\S+)').match(data, pos)
        fields.append(match.group(2))
        pos = match.end()
    if fields[0] != b'P5' or int(fields[3]) > 255:
        raise ValueError('%s is not an 8-bit grey map' % path)
    width, height = int(fields[1]), int(fields[2])
    pos += 1  # the one white space after the header
    return width, height, data[pos:pos + width * height]


def transformed(matrix, points):
    """The box (x0, y0, x1, y1) of points under the matrix (a b c d e f)."""
    a, b, c, d, e, f = matrix
    xs = [a * u + c * v + e for u, v in points]
    ys = [b * u + d * v + f for u, v in points]
    return min(xs), min(ys), max(xs), max(ys)


def trace_letters(trace_path):
    """The pages of mutool's trace of a PDF: (width, height, [(letter, box, run, clip)]), each
    letter's box (x0, y0, x1, y1) in points from the page's top left corner: its advance
    across, and from a little below its baseline to about the height of a capital. A run is one
    span of text; clip is the box of the clip paths the letter is drawn in (None: the page).
    Letters that only clip or are drawn invisible are left out (pdftotext reads them)."""
    pages, found, pending, size, run, clips = [], [], [], None, 0, []
    for event, element in ET.iterparse(trace_path, events=('start', 'end')):
        tag = element.tag
        if event == 'start':
            if tag == 'page':
                box = [float(n) for n in element.get('mediabox').split()]
                size, found, clips = (box[2] - box[0], box[3] - box[1]), [], []
            continue
        if tag == 'span':
            run += 1
            a, b, c, d = [float(n) for n in element.get('trm').split()]
            for glyph in element.iter('g'):
                if glyph.get('glyph') is None:
                    # A letter of the glyph before (a ligature, a conjunct): that glyph's ink.
                    continue
                x, y, advance = float(glyph.get('x')), float(glyph.get('y')), float(glyph.get('adv') or 0)
                # A glyph without advance (a mark) is drawn about its origin.
                across = (0, advance) if advance > 0 else (-0.4, 0.4)
                corners = [(x + gx * a + gy * c, y + gx * b + gy * d) for gx in across for gy in (-0.15, 0.7)]
                pending.append((glyph.get('unicode') or '', corners, run))
        elif tag in ('fill_text', 'stroke_text'):
            matrix = [float(n) for n in element.get('transform').split()]
            clip = None
            for box in (c for c in clips if c):
                clip = box if clip is None else (max(clip[0], box[0]), max(clip[1], box[1]),
                                                 min(clip[2], box[2]), min(clip[3], box[3]))
            for letter, corners, number in pending:
                found.append((letter, transformed(matrix, corners), number, clip))
            pending = []
            element.clear()
        elif tag == 'clip_path':
            points = [(float(child.get(x)), float(child.get('y' + x[1:])))
                      for child in element for x in child.keys() if x.startswith('x')]
            clips.append(transformed([float(n) for n in element.get('transform').split()], points) if points else None)
            element.clear()
        elif tag in ('clip_text', 'clip_stroke_text', 'clip_stroke_path', 'clip_image_mask', 'end_mask'):
            # A clip this check does not measure: it limits nothing here.
            clips.append(None)
            pending = []
            element.clear()
        elif tag == 'ignore_text':
            pending = []
            element.clear()
        elif tag == 'pop_clip':
            if clips:
                clips.pop()
        elif tag == 'page':
            pages.append((size[0], size[1], found))
            element.clear()
    return pages


def cut(box, clip):
    """The letter in box is cut by its clip: its middle is outside, or a third of its width."""
    if clip is None:
        return False
    x0, y0, x1, y1 = box
    if not (clip[0] <= (x0 + x1) / 2 <= clip[2] and clip[1] <= (y0 + y1) / 2 <= clip[3]):
        return True
    outside = max(0.0, clip[0] - x0) + max(0.0, x1 - clip[2])
    return outside > (x1 - x0) / 3


def word_boxes(pdf):
    """The words pdftotext reads on each page, with their boxes in points: [[(word, x0, y0, x1, y1)]].
    It reads words that mutool leaves out of its trace, as one wholly outside its clip."""
    run = subprocess.run(['pdftotext', '-bbox', '-enc', 'UTF-8', pdf, '-'], capture_output=True)
    pages = []
    for page in re.findall(r'<page\b.*?</page>', run.stdout.decode('utf-8', errors='replace'), re.S):
        words = []
        for attrs, text in re.findall(r'<word\b([^>]*)>(.*?)</word>', page, re.S):
            at = dict((k, float(v)) for k, v in re.findall(r'(\w+)="([-\d.]+)"', attrs))
            words.append((html.unescape(text), at['xMin'], at['yMin'], at['xMax'], at['yMax']))
        pages.append(words)
    return pages


def seen(box, page_size, inked, bare, scale, inset):
    """None when what is drawn in box (x0, y0, x1, y1) is seen, else why not: 'off the page'
    or 'no ink'. Only the middle of the box is looked at (inset: the part of its width left
    out on either side), at least a pixel: a box holds its neighbours' edges."""
    x0, y0, x1, y1 = box
    width, height = page_size
    if not (0 <= (x0 + x1) / 2 <= width and 0 <= (y0 + y1) / 2 <= height):
        return 'off the page'
    dx, dy = (x1 - x0) * inset, (y1 - y0) * 0.1
    cols, rows, pixels = inked
    px0 = max(0, int((x0 + dx) * scale))
    px1 = min(cols, max(px0 + 1, int((x1 - dx) * scale + 0.999)))
    py0 = max(0, int((y0 + dy) * scale))
    py1 = min(rows, max(py0 + 1, int((y1 - dy) * scale + 0.999)))
    other = bare[2]
    for y in range(py0, py1):
        row = y * cols
        for x in range(row + px0, row + px1):
            if abs(pixels[x] - other[x]) >= INK:
                return None
    return 'no ink'


def check(pdf, dpi, show):
    """(the report of the letters of pdf that no reader sees, one line a run and a count, or
    nothing; the letters seen, a line a page)."""
    work = tempfile.mkdtemp(prefix='ink.')
    try:
        common = ['mutool', 'draw', '-q']
        runs = [common + ['-F', 'trace', '-o', work + '/trace.xml', pdf],
                common + ['-r', str(dpi), '-c', 'gray', '-F', 'pnm', '-o', work + '/inked%d.pgm', pdf],
                common + ['-K', '-r', str(dpi), '-c', 'gray', '-F', 'pnm', '-o', work + '/bare%d.pgm', pdf]]
        for run in runs:
            if subprocess.run(run, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
                return ['mutool cannot read %s' % pdf], ''
        scale = dpi / 72.0
        lost, shown = [], []

        def note(page, where, why, text, run):
            last = lost[-1] if lost else None
            if last and (last['page'], last['run'], last['why']) == (page, run, why):
                last['text'] += text
                last['count'] += len(text)
            else:
                lost.append({'page': page, 'run': run, 'why': why, 'text': text, 'count': len(text), 'at': where})

        words = word_boxes(pdf)
        for number, (width, height, found) in enumerate(trace_letters(work + '/trace.xml'), 1):
            inked = read_pgm('%s/inked%d.pgm' % (work, number))
            bare = read_pgm('%s/bare%d.pgm' % (work, number))
            text = []
            for letter, box, run, clip in found:
                if drawn_nothing(letter):
                    continue
                why = seen(box, (width, height), inked, bare, scale, 0.15)
                if why is None and cut(box, clip):
                    why = 'cut'
                if why is None:
                    text.append(letter)
                else:
                    note(number, box[:2], why, letter, ('letters', run))
            shown.append(''.join(text))
            # Words wholly outside their clip are not in mutool's trace; pdftotext reads them.
            for word, x0, y0, x1, y1 in words[number - 1] if number <= len(words) else []:
                why = seen((x0, y0, x1, y1), (width, height), inked, bare, scale, 0.02)
                if why is not None and not any(run['page'] == number and word in run['text'] for run in lost):
                    note(number, (x0, y0), why, word, ('word', x0, y0))
        report = ['page %d at (%.0f, %.0f) pt: "%s": %s' % (
            run['page'], run['at'][0], run['at'][1], run['text'], {
                'off the page': 'off the page', 'cut': 'cut by its clip (a third or more of each letter hidden)',
                'no ink': 'no ink (clipped away, or the colour of what is under it)'}[run['why']]) for run in lost[:show]]
        if lost:
            report.append('%d letters not seen, in %d runs, the first on page %d' % (
                sum(run['count'] for run in lost), len(lost), lost[0]['page']))
        return report, '\n'.join(shown) + '\n'
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--dpi', type=int, default=72)
    parser.add_argument('--show', type=int, default=8)
    parser.add_argument('--save', action='store_true')
    parser.add_argument('pdfs', nargs='+')
    args = parser.parse_args()
    status = 0
    for pdf in args.pdfs:
        report, shown = check(pdf, args.dpi, args.show)
        status = max(status, 2 if report and report[0].startswith('mutool cannot') else 1 if report else 0)
        if args.save:
            base = pdf[:-len('.pdf')] if pdf.endswith('.pdf') else pdf
            with open(base + '.ink', 'w', encoding='utf-8') as out:
                out.write(''.join(line + '\n' for line in report))
            with open(base + '.seen', 'w', encoding='utf-8') as out:
                out.write(shown)
        else:
            print('\n'.join(report)) if report else None
    return status


if __name__ == '__main__':
    sys.exit(main())
