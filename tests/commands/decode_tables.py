#!/usr/bin/env python3
"""Decodes the built message tables with Python's codecs, an implementation we did not write.

Reads lines "code_page table_bytes_hex catalogue_text_utf8_hex" and prints every message whose
bytes do not decode to the catalogue's text; exit status 1 when there is one.
"""
import sys

bad = 0
for number, line in enumerate(open(sys.argv[1]), 1):
    cp, raw, text = line.split()
    codec = "gbk" if cp == "936" else "cp" + cp
    got = bytes.fromhex(raw).decode(codec)
    want = bytes.fromhex(text).decode("utf-8")
    if got != want:
        bad += 1
        print(f"line {number} (code page {cp}): {got!r} != {want!r}")
sys.exit(1 if bad else 0)
