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

The formatted data (TCustomRVFormattedData in layout/rv_formatted_data.h) shows the floors above
tables/ a narrow face: a file of commands/ or app/ (their qt parts included) may name, after
".", "->" or "::", only the public members listed between the header's "face: begin" and
"face: end" lines. The class's other public members serve layout/, editing/ and tables/. A
listed name that is no public member of the class fails too. Overrides belong to the base class
that declares the member and are not checked, nor the names in NAMED_ELSEWHERE.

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
CORE_HEADER = "layout/rv_formatted_data.h"
CORE_CLASS = "TCustomRVFormattedData"
FACE_USERS = ("commands", "app")
# Public members behind the face whose names commands/ and app/ call on other classes (the
# editor control, pictures, fonts, canvases): a name alone cannot tell the two apart.
NAMED_ELSEWHERE = {
    "Format", "GetBackground", "GetCanvas", "GetColor", "GetHeight", "GetItemCoords", "GetLeftMargin",
    "GetRightMargin", "GetWidth", "SearchText", "SelectAll", "TextWidth",
}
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


def strip_code(text):
    """The text with comments and string and character literals blanked, its lines kept."""
    literal = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return literal.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


def class_members(text, name):
    """The members class Name declares, [(access, name, overrides)], and the names listed
    between the "face: begin" and "face: end" comment lines of its body."""
    m = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not m:
        return [], set()
    code = strip_code(text)
    depth, access, decl, i, statements = 1, "private", m.end(), m.end(), []
    while depth:
        c = code[i]
        if c in "{([":
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == "}":
            depth -= 1
            # The end of a body written in the class (a function's, unless a ";" follows).
            if depth == 1 and not re.match(r"\s*;", code[i + 1 :]):
                statements.append((access, code[decl : i + 1]))
                decl = i + 1
        elif c == ";" and depth == 1:
            statements.append((access, code[decl:i]))
            decl = i + 1
        elif c == ":" and depth == 1 and code[i + 1] != ":":
            label = re.fullmatch(r"\s*(public|protected|private)\s*", code[decl:i])
            if label:
                access = label.group(1)
                decl = i + 1
        i += 1
    members = []
    for access, statement in statements:
        head = statement.strip().split("{", 1)[0]
        if not head or re.match(r"(struct|class|enum|using|friend|typedef|template)\b", head):
            continue
        paren, eq = head.find("("), head.find("=")
        words = re.findall(r"~?\w+", head[:paren] if paren >= 0 and (eq < 0 or paren < eq) else head.split("=", 1)[0])
        if words and words[-1].lstrip("~") != name:
            members.append((access, words[-1], re.search(r"\boverride\b", head) is not None))
    face, inside = set(), False
    for line in text[m.end() : i].splitlines():
        if re.match(r"\s*//\s*face: begin", line):
            inside = True
        elif re.match(r"\s*//\s*face: end", line):
            inside = False
        elif inside:
            face.update(re.findall(r"\w+", line.split("//", 1)[-1]))
    return members, face


def check_face(root):
    """Members of the formatted data behind its face that commands/ and app/ name."""
    header = os.path.join(root, CORE_HEADER)
    if not os.path.exists(header):
        return []
    with open(header, encoding="utf-8", errors="replace") as f:
        members, face = class_members(f.read(), CORE_CLASS)
    public = {n for access, n, _ in members if access == "public"}
    problems = [f"{CORE_HEADER}: {n} is in the face of {CORE_CLASS} but no public member of it" for n in sorted(face - public)]
    behind = public - face - {n for _, n, overrides in members if overrides}
    guarded = face | {n for access, n, _ in members if access != "public"}
    problems += [
        f"check_layers.py: {n} of NAMED_ELSEWHERE is no longer a public member behind the face of {CORE_CLASS}"
        for n in sorted(NAMED_ELSEWHERE & guarded)
    ]
    behind -= NAMED_ELSEWHERE
    use = re.compile(r"(?:\.|->|::)\s*(\w+)")
    for top in FACE_USERS:
        for path, rel in sources(root, top):
            with open(path, encoding="utf-8", errors="replace") as f:
                code = strip_code(f.read())
            for number, line in enumerate(code.splitlines(), 1):
                for member in use.findall(line):
                    if member in behind:
                        problems.append(
                            f"{rel}:{number}: {member} is behind the face of {CORE_CLASS} ({CORE_HEADER});"
                            f" {top}/ calls only the members its face lists"
                        )
    return problems


def sources(root, top):
    """(path, path from the root) of every source file under folder top, in a stable order."""
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if SOURCE.match(name):
                path = os.path.join(folder, name)
                yield path, os.path.relpath(path, root).replace(os.sep, "/")


def check(root):
    problems = []
    edges = {}
    for top in sorted(ALLOWED):
        for path, rel in sources(root, top):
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
    return problems + find_cycles(edges) + check_face(root)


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
