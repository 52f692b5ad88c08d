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

Classes of the core show the floors above tables/ a narrow face, a type of its own (FACES: the
formatted data TCustomRVFormattedData shows TRVDocumentFace, an editor's document data
TRVEditRVData shows TRVEditFace): a file of commands/, app/ or tools/ (their qt parts included;
FACE_FREE names the tools that print a layer's inside on purpose) calls the face, and on
anything that yields the class or a descendant (a variable or parameter of such a type, a
function that answers one, such as a control's RVData() or EditData()) only the public members
the class declares that its face declares too; what the descendants, the ancestors and
TCustomRVData declare is theirs (an ancestor's members are seen through the ancestor's face).
A face member the class does not offer in public fails too.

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
BASE_HEADER = "model/rv_data.h"
BASE_CLASS = "TCustomRVData"
# Each class with a face: (the class's header, the class, the face's header, the face).
FACES = (
    ("layout/rv_formatted_data.h", "TCustomRVFormattedData", "layout/rv_document_face.h", "TRVDocumentFace"),
    ("editing/rv_edit_data.h", "TRVEditRVData", "editing/rv_edit_face.h", "TRVEditFace"),
)
FACE_USERS = ("commands", "app", "tools")
# Tools whose output is a layer's inside: paginate prints the draw items each page starts at.
FACE_FREE = ("tools/paginate/",)
# The folders whose headers declare the descendants of the class and what answers them.
DECLARING = ("layout", "editing", "tables", "import", "commands", "app")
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
    """The members class Name declares, [(access, name, overrides)]."""
    m = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not m:
        return []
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
    return members


def read_members(root, header, name):
    path = os.path.join(root, header)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return class_members(f.read(), name)


def types_and_answers(root, core):
    """The class core and its descendants, and the names of the functions that answer one of
    them (by pointer or reference), from the headers of the engine folders."""
    bases, headers = {}, []
    for top in DECLARING:
        for path, _ in sources(root, top):
            if path.endswith((".h", ".hpp")):
                with open(path, encoding="utf-8", errors="replace") as f:
                    code = strip_code(f.read())
                headers.append(code)
                for m in re.finditer(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{", code):
                    listed = m.group(2)
                    while "<" in listed and re.search(r"<[^<>]*>", listed):
                        listed = re.sub(r"<[^<>]*>", "", listed)  # a template's arguments are no base
                    bases.setdefault(m.group(1), set()).update(re.findall(r"\w+", listed))
    types, grew = {core}, True
    while grew:
        grew = False
        for name, of in bases.items():
            if name not in types and of & types:
                types.add(name)
                grew = True
    kinds = "|".join(sorted(types))
    answers = set()
    for code in headers:
        answers.update(re.findall(r"\b(?:" + kinds + r")\s*(?:const\s*)?[*&]\s*(\w+)\s*\(", code))
    return types, answers


def check_faces(root):
    """Members of the classes behind their faces that the floors above tables/ call."""
    problems = []
    for core_header, core, face_header, face in FACES:
        problems += check_face(root, core_header, core, face_header, face)
    return problems


def check_face(root, core_header, core, face_header, face_class):
    """Members of class core behind its face that commands/, app/ and tools/ call."""
    members = read_members(root, core_header, core)
    if not members:
        return []
    face = {n for access, n, _ in read_members(root, face_header, face_class) if access == "public"}
    public = {n for access, n, _ in members if access == "public"}
    base = {n for access, n, _ in read_members(root, BASE_HEADER, BASE_CLASS) if access == "public"}
    problems = [
        f"{face_header}: {n} is in the face of {core} but no public member of it"
        for n in sorted(face & ({n for _, n, _ in members} - public))
    ]
    behind = public - face - base - {n for _, n, overrides in members if overrides}
    types, answers = types_and_answers(root, core)
    kinds = "|".join(sorted(types))
    declared = re.compile(r"\b(?:" + kinds + r")\s*(?:const\s*)?[*&]+\s*(\w+)")
    taken = re.compile(r"\bauto\s*(?:const\s*)?[*&]*\s*(\w+)\s*=([^;]*)")
    answer_end = re.compile(r"\b(\w+)\s*\([^()]*\)\s*[)]*\s*$")
    use = re.compile(r"(\.|->)\s*(\w+)")
    for top in FACE_USERS:
        for path, rel in sources(root, top):
            if rel.startswith(FACE_FREE):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = strip_code(f.read())
            names = set(declared.findall(code))
            for var, value in taken.findall(code):
                end = answer_end.search(value.strip().rstrip(";"))
                if (end and end.group(1) in answers) or re.search(r"_cast<\s*(?:" + kinds + r")\b", value):
                    names.add(var)
            for number, line in enumerate(code.splitlines(), 1):
                for m in use.finditer(line):
                    member = m.group(2)
                    if member not in behind:
                        continue
                    before = line[: m.start()].rstrip()
                    end = answer_end.search(before)
                    on_answer = end is not None and end.group(1) in answers
                    var = re.search(r"\(?\*?\s*(\w+)\s*\)?$", before)
                    if on_answer or (var and var.group(1) in names):
                        problems.append(
                            f"{rel}:{number}: {member} is behind the face of {core} ({face_header});"
                            f" {top}/ calls only the members its face declares"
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
    return problems + find_cycles(edges) + check_faces(root)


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
