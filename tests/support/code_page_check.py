#!/usr/bin/env python3
"""Compares our code-page tables with Python's codecs, an implementation we did not write.

Reads the dump the code-page test writes ("D cp bytes char" for every byte and byte pair that
decodes, "E cp char bytes" for every BMP character that encodes; hexadecimal, "-" for none) and
prints every difference that is not one of the known kinds where the Windows tables and
Python's differ:
  - bytes 0x80-0x9F that Windows keeps as the C1 control of the same number;
  - private-use characters (user-defined rows that Windows maps and Python leaves out);
  - another byte form of the same character (both decode to it);
  - Python's own one-way encodings (its bytes decode to another character);
  - the few single positions listed in KNOWN.
Exit status 1 when anything else differs.
"""
import sys

NAMES = {437: "cp437", 874: "cp874", 932: "cp932", 936: "cp936", 949: "cp949", 950: "cp950",
         1250: "cp1250", 1251: "cp1251", 1252: "cp1252", 1253: "cp1253", 1254: "cp1254",
         1255: "cp1255", 1256: "cp1256", 1257: "cp1257", 1258: "cp1258", 1361: "johab",
         10000: "mac_roman"}
# (code page, bytes): Windows values where Python's codec differs.
KNOWN = {(932, "80"), (936, "80"), (1253, "aa"), (1361, "8441")}


def pua(c):
    return c is not None and 0xE000 <= ord(c) <= 0xF8FF


def main():
    ours_dec, ours_enc = {}, {}
    for line in open(sys.argv[1]):
        kind, cp, a, b = line.split()
        cp = int(cp)
        if kind == "D":
            ours_dec[(cp, a)] = None if b == "-" else chr(int(b, 16))
        else:
            ours_enc[(cp, chr(int(a, 16)))] = b
    bad = []
    for (cp, hexbytes), ours in sorted(ours_dec.items()):
        try:
            theirs = bytes.fromhex(hexbytes).decode(NAMES[cp])
            theirs = theirs if len(theirs) == 1 else None
        except UnicodeDecodeError:
            theirs = None
        if ours == theirs or (cp, hexbytes) in KNOWN or pua(ours) or pua(theirs):
            continue
        if theirs is None and len(hexbytes) == 2 and 0x80 <= int(hexbytes, 16) <= 0x9F and ours == chr(int(hexbytes, 16)):
            continue
        bad.append("decode %d %s: ours %r, Python %r" % (cp, hexbytes, ours, theirs))
    cps = {cp for cp, _ in ours_dec}
    for cp in sorted(cps):
        for code in range(0x20, 0x10000):
            if 0xD800 <= code <= 0xDFFF or code == 0x7F:
                continue
            c = chr(code)
            ours = ours_enc.get((cp, c))
            try:
                theirs = c.encode(NAMES[cp]).hex()
            except UnicodeEncodeError:
                theirs = None
            if ours == theirs or pua(c) or (cp, ours) in KNOWN or (cp, theirs) in KNOWN:
                continue
            if ours is None and theirs is not None:
                if bytes.fromhex(theirs).decode(NAMES[cp], "replace") != c:
                    continue  # Python's one-way mapping
                if 0x80 <= code <= 0x9F or pua(ours_dec.get((cp, theirs))):
                    continue
            if ours is not None and theirs is None and 0x80 <= code <= 0x9F and ours == "%02x" % code:
                continue
            if ours is not None and theirs is not None and ours_dec.get((cp, theirs)) == c:
                continue
            bad.append("encode %d U+%04X: ours %s, Python %s" % (cp, code, ours, theirs))
    for line in bad[:50]:
        print(line)
    print("%d unexpected differences" % len(bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
