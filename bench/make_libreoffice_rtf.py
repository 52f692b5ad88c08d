#!/usr/bin/env python3
"""Writes the benchmarks' LibreOffice RTF: an HTML page of chapters (a heading, justified
paragraphs with bold, italic, monospaced and linked runs, a bulleted and a numbered list, a
small table, a paragraph of Cyrillic, Greek or Polish) that LibreOffice converts to RTF.

    make_libreoffice_rtf.py PAGES OUT.rtf

needs soffice on the path. The benchmarks repeat the body of the result to any length."""
import os
import random
import shutil
import subprocess
import sys
import tempfile

ENGLISH = ("page margin column heading paragraph document publish window river mountain picture line "
           "gentle bullet long bold along every quiet careful short clear simple bright across between "
           "before after under over through beside style border indent kerning typeface hyphen spacing "
           "word makes holds").split()
RUSSIAN = "слово страница текст документ строка абзац река гора окно картина".split()
GREEK = "λέξη σελίδα κείμενο έγγραφο γραμμή παράγραφος ποτάμι βουνό".split()
POLISH = "słowo strona tekst dokument wiersz akapit rzeka góra okno obraz".split()


def sentence(rnd, words, count, capital=True):
    s = " ".join(rnd.choice(words) for _ in range(count))
    return (s[0].upper() + s[1:] + ".") if capital else s


def page_html(pages):
    rnd = random.Random(7)
    out = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>A long document</title></head><body>",
           "<h1>A long document</h1>"]
    for chapter in range(1, pages * 5 // 2 + 1):
        out.append(f"<h2>{chapter}. {sentence(rnd, ENGLISH, 3)}</h2>")
        for p in range(3):
            link = (f" <a href='https://quillamy.example.org/chapters/{chapter}'>the chapter on "
                    f"{sentence(rnd, ENGLISH, 3, False)}</a>" if p == 1 else "")
            out.append(f"<p style='text-align:justify'>{sentence(rnd, ENGLISH, 14)} <b>{sentence(rnd, ENGLISH, 2, False)}</b> "
                       f"{sentence(rnd, ENGLISH, 12)} <i>{sentence(rnd, ENGLISH, 3, False)}</i> {sentence(rnd, ENGLISH, 10)}"
                       f"{link} <code>{sentence(rnd, ENGLISH, 2, False)}</code> {sentence(rnd, ENGLISH, 16)}</p>")
        out.append("<ul>" + "".join(f"<li>{sentence(rnd, ENGLISH, 9)}</li>" for _ in range(3)) + "</ul>")
        out.append("<ol>" + "".join(f"<li>{sentence(rnd, ENGLISH, 7)}</li>" for _ in range(2)) + "</ol>")
        if chapter % 2 == 0:
            rows = "".join(f"<tr><td>Row {r}</td><td>{sentence(rnd, ENGLISH, 3, False)}</td><td>{r * 3}</td></tr>"
                           for r in range(1, 4))
            out.append(f"<table border='1'><tr><th>Number</th><th>Item</th><th>Quantity</th></tr>{rows}</table>")
        words = (RUSSIAN, GREEK, POLISH)[chapter % 3]
        out.append(f"<p>{sentence(rnd, words, 30)}</p>")
    out.append("</body></html>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pages, target = int(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "long.html")
        with open(source, "w", encoding="utf-8") as f:
            f.write(page_html(pages))
        subprocess.run(["soffice", "--headless", "--infilter=HTML (StarWriter)", "--convert-to", "rtf",
                        "--outdir", work, source], check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(work, "long.rtf"), target)


if __name__ == "__main__":
    main()
