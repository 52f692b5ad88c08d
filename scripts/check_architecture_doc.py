#!/usr/bin/env python3
"""Fails when the folder table of docs/ARCHITECTURE.md no longer tells the truth: a folder of
the layers that holds sources and is missing from it, a row for a folder that is gone, or a
"may include" list that is not what check_layers.py enforces (Qt only for a folder's qt part).

Usage: check_architecture_doc.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import ALLOWED, SOURCE  # noqa: E402

ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|([^|]*)\|")


def documented(doc):
    """{folder: set of what it may include} from the rows between the table's markers."""
    rows, inside = {}, False
    for line in doc.splitlines():
        if "<!-- folders: begin -->" in line:
            inside = True
        elif "<!-- folders: end -->" in line:
            inside = False
        elif inside:
            m = ROW.match(line)
            if m:
                rows[m.group(1).strip("/")] = {p.strip() for p in m.group(2).split(",") if p.strip()}
    return rows


def source_folders(root):
    """Every layer's folder, and each subfolder of it that holds sources."""
    found = set()
    for top in ALLOWED:
        if not os.path.isdir(os.path.join(root, top)):
            continue
        found.add(top)
        for folder, _, files in os.walk(os.path.join(root, top)):
            if any(SOURCE.match(f) for f in files):
                found.add(os.path.relpath(folder, root).replace(os.sep, "/"))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    path = os.path.join(root, "docs", "ARCHITECTURE.md")
    with open(path, encoding="utf-8") as f:
        rows = documented(f.read())
    problems = []
    if not rows:
        problems.append("docs/ARCHITECTURE.md: no folder table between the folders markers")
    on_disk = source_folders(root)
    for folder in sorted(on_disk - set(rows)):
        problems.append(f"docs/ARCHITECTURE.md: the folder table has no row for {folder}/")
    for folder in sorted(set(rows) - on_disk):
        problems.append(f"docs/ARCHITECTURE.md: the folder table names {folder}/, which holds no sources")
    for folder in sorted(set(rows) & on_disk):
        parts = folder.split("/")
        expected = set(ALLOWED[parts[0]])
        if "qt" in parts[1:]:
            expected.add("Qt")
        if rows[folder] != expected:
            problems.append(
                f"docs/ARCHITECTURE.md: {folder}/ may include {', '.join(sorted(expected))}, "
                f"the table says {', '.join(sorted(rows[folder]))}"
            )
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
