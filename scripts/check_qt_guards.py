#!/usr/bin/env python3
"""Fails when a Qt connection runs the program's code outside the guard of calls from Qt.

An exception that unwinds into Qt ends the process, so every call from Qt into the program runs
through RunGuarded (platform/qt/qt_guard.h). A connection's slot is such a call: a slot that
is a lambda or a member function of the program's own classes must be wrapped in Guarded(...)
(or call RunGuarded itself). A slot that is a member function of a Qt class
(`&QDialog::accept`, `&QSpinBox::setValue`) is Qt's own code and passes. A slot held in a
variable cannot be read here and fails, so it is wrapped where it is connected.

The folders named `qt` of every layer are checked; tests are not.

Usage: check_qt_guards.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

from check_uncalled import run, strip_comments_and_strings, top_level_pieces

SOURCE = re.compile(r".*\.(h|hpp|cc|cpp)$")
CONNECT = re.compile(r"(?<![\w:])(?:QObject::)?connect\s*\(")
QT_MEMBER = re.compile(r"^&Q[A-Za-z]*::\w+$")
GUARDED = re.compile(r"^(?:quillamy::)?Guarded\s*\(")
RUNS_GUARDED = re.compile(r"^\[[^\]]*\]\s*(?:\([^)]*\))?\s*(?:mutable\s*)?\{\s*(?:quillamy::)?RunGuarded\s*\(")


def arguments(text, start):
    """The text between the bracket at start and its match (across lines)."""
    depth = 0
    for i in range(start, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return text[start + 1:]


def qt_sources(root):
    for dirpath, _, files in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        parts = rel_dir.split(os.sep)
        if parts[0] in ("tests", "build", ".git", "fuzz", "bench") or "qt" not in parts:
            continue
        for f in sorted(files):
            if SOURCE.match(f):
                yield os.path.join(rel_dir, f), os.path.join(dirpath, f)


def check(root):
    problems = []
    for rel, path in qt_sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = strip_comments_and_strings(f.read())
        for m in CONNECT.finditer(text):
            pieces = top_level_pieces(arguments(text, m.end() - 1) + ")")
            if len(pieces) < 3:
                continue
            slot = " ".join(pieces[-1].split())
            if QT_MEMBER.match(slot) or GUARDED.match(slot) or RUNS_GUARDED.match(slot):
                continue
            line = text.count("\n", 0, m.start()) + 1
            shown = slot if len(slot) <= 60 else slot[:57] + "..."
            problems.append(f"{rel}:{line}: a connection runs {shown} outside Guarded(...)")
    return problems


def main():
    return run(check, "{} Qt connections run the program's code unguarded (wrap the slot in Guarded(...))")


if __name__ == "__main__":
    sys.exit(main())
