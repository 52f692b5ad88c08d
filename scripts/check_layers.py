#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer it may not use, or when sibling
folders include each other in a cycle.

The layers are the architecture's list, lowest first:
  platform <- model <- layout <- editing <- tables <- commands <- app
import stands on layout (never on editing or tables: table import registers itself from
tables/), pdf on platform only, and app uses everything. A folder uses the layers below it in
that order, and only those. Qt itself and the Qt parts of the folders (a "qt" subfolder:
platform/qt, layout/qt, commands/qt, app/qt, ...) belong to the desktop program: only a Qt part
may use them, so the headless core of every folder, app's included, builds and is tested
without Qt. Tools, tests, fuzz targets and benchmarks may use everything.

Sibling folders (two subfolders of one folder, platform/base and platform/graphics, or two
engine folders) never include each other in a cycle, whatever the layers allow: one of the two
has to be the lower.

Usage: check_layers.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

# What each engine folder may include, besides itself.
_CHAIN = ["platform", "model", "layout", "editing", "tables", "commands", "app"]
ALLOWED = {top: set(_CHAIN[: i + 1]) for i, top in enumerate(_CHAIN)}
ALLOWED["import"] = {"platform", "model", "layout", "import"}
for _top in ("tables", "commands", "app"):
    ALLOWED[_top].add("import")
ALLOWED["pdf"] = {"platform", "pdf"}
ALLOWED["app"].add("pdf")
FREE = {"tools", "tests", "fuzz", "bench"}
SOURCE = re.compile(r".*\.(h|hpp|c|cc|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]*(/|$)")


def is_qt_part(parts):
    # A file or header inside a "qt" subfolder of a layer: platform/qt, app/qt, layout/qt, ...
    return "qt" in parts[1:-1]


def sibling_edge(source_parts, header_parts):
    """The two sibling folders an include joins, or None: the folders just below the deepest
    folder the file and the header share (the file itself standing for its folder)."""
    src = source_parts[:-1]
    dst = header_parts[:-1]
    common = 0
    while common < len(src) and common < len(dst) and src[common] == dst[common]:
        common += 1
    if common >= len(src) or common >= len(dst):
        return None  # one folder holds the other: a parent and its own subfolder
    parent = "/".join(src[:common])
    return parent, src[common], dst[common]


def find_cycles(edges):
    """Cycles of the sibling graph: for each parent folder, its strongly connected groups of
    more than one folder, with one include that joins each pair in the group."""
    problems = []
    for parent in sorted(edges):
        graph = {}
        for (a, b) in edges[parent]:
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())
        # Tarjan's strongly connected components.
        index, low, stack, on, groups = {}, {}, [], set(), []
        counter = [0]

        def visit(v):
            index[v] = low[v] = counter[0]
            counter[0] += 1
            stack.append(v)
            on.add(v)
            for w in sorted(graph[v]):
                if w not in index:
                    visit(w)
                    low[v] = min(low[v], low[w])
                elif w in on:
                    low[v] = min(low[v], index[w])
            if low[v] == index[v]:
                group = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    group.append(w)
                    if w == v:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

        for v in sorted(graph):
            if v not in index:
                visit(v)
        for group in groups:
            prefix = parent + "/" if parent else ""
            names = ", ".join(prefix + g + "/" for g in group)
            witnesses = sorted(where for (a, b), where in edges[parent].items() if a in group and b in group)
            problems.append(f"{names} include each other in a cycle (" + "; ".join(witnesses) + ")")
    return problems


def check(root):
    problems = []
    edges = {}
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
                            if QT_HEADER.match(header) and not is_qt_part(parts):
                                problems.append(where + f"<{header}> is Qt, which the engine does not use")
                            continue
                        target = header.split("/")
                        layer = target[0]
                        if layer not in ALLOWED and layer not in FREE:
                            continue  # a header beside the file, or a library's
                        if is_qt_part(target) and not is_qt_part(parts):
                            qt_folder = "/".join(target[: target.index("qt", 1) + 1])
                            problems.append(where + f'"{header}": only the desktop program uses {qt_folder}')
                        elif layer not in ALLOWED[top]:
                            problems.append(where + f'"{header}": {top}/ may not use {layer}/')
                        edge = sibling_edge(parts, target)
                        if edge:
                            parent, a, b = edge
                            edges.setdefault(parent, {}).setdefault((a, b), f"{rel}:{number} -> {header}")
    return problems + find_cycles(edges)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) with the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
