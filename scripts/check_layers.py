#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer it may not use.

Layers, lowest first: platform <- model <- layout <- tables, editing, import, commands <- app.
pdf needs only platform and is used by app. platform/qt (and Qt itself) belong to the desktop
program: only platform/qt, app and the Qt part of a folder (a "qt" subfolder) may use them.
Tools, tests, fuzz targets and benchmarks may use everything.

Usage: check_layers.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

# What each engine folder may include, besides itself.
ALLOWED = {
    "platform": {"platform"},
    "model": {"platform", "model"},
    "layout": {"platform", "model", "layout"},
    "tables": {"platform", "model", "layout", "tables", "editing", "import", "commands"},
    "editing": {"platform", "model", "layout", "tables", "editing", "import", "commands"},
    "import": {"platform", "model", "layout", "tables", "editing", "import", "commands"},
    "commands": {"platform", "model", "layout", "tables", "editing", "import", "commands"},
    "pdf": {"platform", "pdf"},
    "app": {"platform", "model", "layout", "tables", "editing", "import", "commands", "pdf", "app"},
}
FREE = {"tools", "tests", "fuzz", "bench"}
SOURCE = re.compile(r".*\.(h|hpp|c|cc|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]*(/|$)")


def uses_qt(parts):
    # platform/qt, app, and the Qt part of any folder.
    return parts[:2] == ["platform", "qt"] or parts[0] == "app" or "qt" in parts[1:-1]


def check(root):
    problems = []
    for top in sorted(ALLOWED):
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if not SOURCE.match(name):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                parts = rel.split("/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quote, header = m.groups()
                        where = f"{rel}:{number}: "
                        if quote == "<":
                            if QT_HEADER.match(header) and not uses_qt(parts):
                                problems.append(where + f"<{header}> is Qt, which the engine does not use")
                            continue
                        target = header.split("/")
                        layer = target[0]
                        if layer not in ALLOWED and layer not in FREE:
                            continue  # a header beside the file, or a library's
                        if target[:2] == ["platform", "qt"] and not uses_qt(parts):
                            problems.append(where + f'"{header}": only the desktop program uses platform/qt')
                        elif layer not in ALLOWED[top]:
                            problems.append(where + f'"{header}": {top}/ may not use {layer}/')
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
