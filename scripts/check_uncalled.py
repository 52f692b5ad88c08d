#!/usr/bin/env python3
"""Fails when a function of the programs is declared and defined but called from nowhere else.

A function whose name occurs only where it is declared or defined has no caller: code nobody
runs, which every reader still has to read and every change still has to keep compiling. The
programs' folders are checked; a name counts as used when it occurs outside a declaration or
definition in the programs, the tools, the fuzz targets or the benchmarks (a call, a pointer
to it). A use in tests/ counts only for a test seam: a function whose declaration has a comment
line starting "Test seam:" (saying what the tests reach through it) among the comment lines
just above it. So a function that only its tests call is reported too: a test of code nobody
runs keeps it alive for nothing. Names are compared as words, so one use of a name keeps every
function of that name: the check errs towards keeping.

A virtual function or an override is called when its name is called anywhere (through its base
or any other class): one use keeps every override of the name. An override of a function that
no class of the tree declares virtual belongs to a library (Qt calls its widgets' events) and
is kept.

Left out: constructors and destructors, operators, `main`, and the functions the list below
names, each with its reason. A listed name that is used again, or is gone, fails the check too,
so the list stays true.

Usage: check_uncalled.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

FOLDERS = ["platform", "model", "layout", "editing", "tables", "commands", "app", "import", "pdf"]
ELSEWHERE = ["tools", "tests", "fuzz", "bench"]
SOURCE = re.compile(r".*\.(h|hpp|cc|cpp)$")

# Functions kept although nothing calls them, each with its reason.
ALLOWED = {}

KEYWORDS = {
    "return", "else", "case", "throw", "new", "delete", "not", "and", "or", "co_return",
    "co_await", "sizeof", "decltype", "typeid", "goto", "using", "typedef", "if", "while",
    "for", "switch", "do", "catch", "alignof", "noexcept", "static_assert",
}
# A type before the name: words, scopes, template arguments, pointers and references.
TYPE_TOKEN = r"(?:[A-Za-z_][\w:]*(?:<[^;{}=]*>)?[\s*&]*)"
DECLARATION = re.compile(
    r"^\s*(?:template\s*<[^;{}]*>\s*)?(?P<type>(?:\[\[\w+\]\]\s*)?(?:" + TYPE_TOKEN + r"\s+|" + TYPE_TOKEN +
    r"[*&]+\s*)+)(?P<scope>(?:[A-Za-z_]\w*(?:<[^;(){}]*>)?::)*)(?P<name>~?[A-Za-z_]\w*)\s*\("
)
WORD = re.compile(r"[A-Za-z_]\w*")
SEAM = re.compile(r"^\s*//\s*Test seam:")


def strip_comments_and_strings(text):
    """The text with comments and the insides of string and character literals blanked (lines
    kept), so that a name in a comment or a message is no use of it."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit() and i + 1 < n and text[i + 1].isalnum():  # 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


BUILTIN = {
    "void", "bool", "char", "int", "long", "short", "unsigned", "signed", "float", "double",
    "size_t", "wchar_t", "char16_t", "char32_t", "const", "auto",
}
EXPRESSION = re.compile(r"^(?:[-+]?\d|true\b|false\b|nullptr\b|this\b|[*&!~\"'(\[{-])|->|\.\w|\w\s*\(|::\w+\s*\(")


def top_level_pieces(args):
    """The comma-separated pieces of what stands between a pair of brackets on one line."""
    pieces, depth, current = [], 0, []
    for c in args:
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            if depth == 0 and c == ")":
                break
            depth -= 1
        elif c == "," and depth == 0:
            pieces.append("".join(current))
            current = []
            continue
        current.append(c)
    pieces.append("".join(current))
    return [p.strip() for p in pieces]


def without_template_arguments(piece):
    """The piece with every balanced <...> taken out, so that the function type inside
    std::function<bool(int)> reads as no call."""
    out, depth = [], 0
    for c in piece:
        if c == "<":
            depth += 1
        elif c == ">" and depth:
            depth -= 1
        elif not depth:
            out.append(c)
    return "".join(out)


# A parameter of function-pointer or function-reference type: `bool (*Less)(int, int)`.
FUNCTION_POINTER = re.compile(r"^[A-Za-z_][\w:\s*&]*\(\s*(?:[A-Za-z_]\w*::)*[*&]\s*[A-Za-z_]?\w*\s*\)\s*\(")


def looks_like_parameters(args, classes):
    """False when the brackets hold arguments (a variable made with a constructor call), not
    parameters: `TLock Lock(Canvas);` declares no function."""
    for piece in top_level_pieces(args):
        piece = piece.split("=")[0].strip()
        if not piece or piece == "...":
            continue
        if FUNCTION_POINTER.match(piece):
            continue
        piece = without_template_arguments(piece).strip()
        if EXPRESSION.search(piece):
            return False
        words = WORD.findall(piece)
        if len(words) >= 2 or piece.endswith(("*", "&")) or "::" in piece:
            continue
        if words and (words[0] in BUILTIN or words[0] in classes or words[0][0].islower()):
            continue
        return False
    return True


def declaration_of(line, classes):
    """(scope, name, is_virtual) when the line declares or defines a function, else None."""
    m = DECLARATION.match(line)
    if not m or not looks_like_parameters(line[m.end():], classes):
        return None
    words = WORD.findall(m.group("type"))
    if not words or words[0] in KEYWORDS or any(w in KEYWORDS for w in words):
        return None
    name = m.group("name")
    if name in KEYWORDS or name.startswith("operator"):
        return None
    rest = re.split(r"[;{]", line[m.end():], maxsplit=1)[0]
    is_virtual = "virtual" in words or re.search(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override|final)\b", rest)
    return m.group("scope"), name, bool(is_virtual)


def sources(root, folders):
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for f in sorted(files):
                if SOURCE.match(f):
                    path = os.path.join(dirpath, f)
                    yield os.path.relpath(path, root), path


def marked_as_seam(raw_lines, number):
    """True when the comment lines just above line number (1-based) hold a "Test seam:" line."""
    i = number - 2
    while i >= 0 and raw_lines[i].lstrip().startswith("//"):
        if SEAM.match(raw_lines[i]):
            return True
        i -= 1
    return False


def check(root):
    declared = {}  # name -> list of (file, line)
    keep = set()  # names of constructors and destructors
    virtual = set()  # names declared virtual in the tree
    overrides = set()  # names of overrides (and virtuals) of the tree
    seams = set()  # names of functions marked as test seams
    uses = {}  # name -> occurrences outside declarations, outside tests/
    test_uses = {}  # name -> occurrences in tests/
    classes = set()
    texts = []
    for rel, path in list(sources(root, FOLDERS)) + list(sources(root, ELSEWHERE)):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                raw = f.read()
        except OSError:
            continue
        text = strip_comments_and_strings(raw)
        texts.append((rel, text, raw.split("\n")))
        if rel.split(os.sep)[0] not in FOLDERS:
            continue
        for m in re.finditer(r"\b(?:class|struct|using|enum(?:\s+class)?)\s+(?:\w+\s+)?([A-Za-z_]\w*)", text):
            classes.add(m.group(1))
    for rel, text, raw_lines in texts:
        product = rel.split(os.sep)[0] in FOLDERS
        counts = test_uses if rel.split(os.sep)[0] == "tests" else uses
        lines = text.split("\n")
        for number, line in enumerate(lines, 1):
            # A declaration may run over a few lines: its end says whether it overrides.
            found = declaration_of(line + " " + " ".join(lines[number:number + 3]), classes) if product else None
            if found and found[1] not in WORD.findall(line):
                found = None
            skip = None
            if found:
                scope, name, is_virtual = found
                if name.startswith("~"):
                    keep.add(name.lstrip("~"))
                if is_virtual:
                    overrides.add(name)
                    if re.search(r"\bvirtual\b", line):
                        virtual.add(name)
                if marked_as_seam(raw_lines, number):
                    seams.add(name)
                declared.setdefault(name, []).append((rel, number))
                skip = name
            for word in WORD.findall(line):
                if word != skip:
                    counts[word] = counts.get(word, 0) + 1
                else:
                    skip = None  # a second occurrence on the line is a use (recursion aside)
    problems = []

    def used(name):
        return uses.get(name) or (name in seams and test_uses.get(name))

    def library_override(name):
        return name in overrides and name not in virtual

    uncalled = sorted(
        name
        for name in declared
        if not name.startswith("~")
        and name not in keep
        and name not in classes
        and name != "main"
        and not library_override(name)
        and not used(name)
    )
    for name in uncalled:
        if name in ALLOWED:
            continue
        places = ", ".join(f"{f}:{n}" for f, n in declared[name][:3])
        if test_uses.get(name):
            problems.append(
                f"{name}: declared or defined ({places}) but called only by tests "
                "(remove it with its tests, or mark it \"// Test seam: ...\" above its declaration)"
            )
        else:
            problems.append(f"{name}: declared or defined ({places}) but called nowhere in the tree")
    for name in sorted(ALLOWED):
        if name not in uncalled:
            problems.append(f"{name}: allowed as uncalled, but it is used or gone: take it off the list")
    return problems


def run(check_tree, summary):
    """Runs check_tree on the root the command line names (the repository by default), prints
    each problem and, when there are any, the summary with their number; the exit status."""
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(summary.format(len(problems)))
        return 1
    return 0


def main():
    return run(check, "{} functions nobody calls (remove them, or list them with a reason in scripts/check_uncalled.py)")


if __name__ == "__main__":
    sys.exit(main())
