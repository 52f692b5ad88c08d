#!/usr/bin/env python3
"""Fails when a broad handler of the engine or the program swallows what it caught in silence.

A broad handler is `catch (...)`, or one of std::exception or of the engine's own bases
(Exception, EViruZoviError, the PDF writer's TPDFException), which carry internal errors as
well. Each must pass what it
caught on: rethrow it (or throw another error in its place), hand it to the sink for swallowed
errors (ReportSwallowed) or to the edge's failure handler (ReportEdgeFailure), or keep it to be
raised elsewhere (std::current_exception). The few that may stay silent are listed below, each
by its place (the file, the function around it, the type it catches) with its reason, so an
allowance cannot pass to another handler; a silent handler the list does not name, or an entry
that names none, fails the check.

The tools are checked as well; there a handler may also pass what it caught on by naming it
(`.what()`) in the tool's own message, since a tool's failure is what it prints. Tests, fuzz
targets and benchmarks are not checked.

Usage: check_catches.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

FOLDERS = ["platform", "model", "layout", "editing", "tables", "commands", "app", "import", "pdf", "tools"]
SOURCE = re.compile(r".*\.(h|hpp|cc|cpp)$")
# The engine's own bases carry internal errors as well as the design's: a handler of them is as
# broad as one of std::exception.
BROAD = re.compile(
    r"\bcatch\s*\(\s*(?:(\.\.\.)|(?:const\s+)?(std::exception|(?:quillamy::)?(?:Exception|EViruZoviError|TPDFException))"
    r"(?:\s+const)?\s*&\s*\w*)\s*\)"
)
PASSES_ON = re.compile(r"\bthrow\b|\bReportSwallowed\s*\(|\bReportEdgeFailure\s*\(|\bcurrent_exception\s*\(")
# In a tool, saying what was caught in the tool's message passes it on too.
TOOL_PASSES_ON = re.compile(PASSES_ON.pattern + r"|\.what\s*\(\s*\)")

# The broad handlers that may stay silent, each named by its place (file, the function around
# it, the type it catches) with its reason. A place with two such handlers lists two reasons.
ALLOWED = {
    ("platform/base/exceptions.cpp", "ClassifyFailure", "std::exception"): [
        "the classifier tells the kind of an error by catching it; the error itself goes on",
    ],
    ("platform/base/exceptions.cpp", "ClassifyFailure", "..."): [
        "the classifier tells the kind of what is no std::exception by catching it",
    ],
    ("platform/base/swallowed.cpp", "ReportSwallowed", "std::exception"): [
        "the sink reads a std::exception's message",
    ],
    ("platform/base/swallowed.cpp", "ReportSwallowed", "..."): [
        "the sink names what is no std::exception",
        "the sink must not fail: a failing hook leaves a line on stderr",
    ],
    ("platform/qt/qt_guard.cpp", "DescribeFailure", "std::exception"): [
        "the edge describes what it reports by catching it",
    ],
    ("platform/qt/qt_guard.cpp", "DescribeFailure", "..."): [
        "the edge describes what it reports by catching it (what is no std::exception)",
    ],
    ("platform/qt/qt_guard.cpp", "ReportEdgeFailure", "..."): [
        "the edge must not fail while describing a failure",
        "a failing failure handler leaves a line on stderr",
    ],
    ("platform/graphics/metafile_canvas.cpp", "~TMetafileCanvas", "..."): [
        "a destructor cannot report (it also runs while unwinding a failed drawing); callers that "
        "need the records or the error call Finish",
    ],
    ("layout/rv_format_paras.cpp", "LayOutRange", "..."): [
        "a whole reformat after a failed partial one: the first error goes on, rethrown just after",
    ],
    ("layout/rv_print_preview.cpp", "HostPaint", "Exception"): [
        "a page that cannot be drawn says why in the window instead of taking the window down",
    ],
    ("layout/rv_control_data.cpp", "PaintBuffered", "Exception"): [
        "a document that cannot be drawn says why in the window instead of taking the window down",
    ],
    ("commands/picture_dialog_helpers.cpp", "SavePicture", "std::exception"): [
        "saving a picture shows the error's own message in a box",
    ],
    ("commands/print_actions.cpp", "TakeHFMoment", "std::exception"): [
        "an unknown locale in the environment: the classic one is used",
    ],
    ("app/publish_failures.cpp", "AnswerExitStatus", "std::exception"): [
        "the publisher's outermost handler: it prints the error, an internal one as such, and "
        "answers exit status 1",
    ],
    ("app/settings_form.cpp", "SetPath", "std::exception"): [
        "a settings set name that cannot be a file: its message is shown in a box",
    ],
    ("app/settings_form.cpp", "cbPDFSettingsSelect", "std::exception"): [
        "a settings set that cannot be read: its message is shown in a box",
    ],
    ("app/settings_form.cpp", "SavePDFSettingsActionExecute", "std::exception"): [
        "a settings set that cannot be saved: its message is shown in a box",
    ],
    ("app/qt/main_form.cpp", "ProcessCommandLine", "std::exception"): [
        "a file of the command line that cannot be opened is named, with its message, once the "
        "window shows",
    ],
    ("app/qt/settings_dialog.cpp", "Execute", "std::exception"): [
        "the settings dialog's steps show the error's message in a box",
        "the settings dialog's steps show the error's message in a box",
    ],
    ("app/qt/settings_dialog.cpp", "SavePDFActionExecute", "std::exception"): [
        "saving the PDF settings shows the error's message in a box",
    ],
    ("pdf/compression_stream.cpp", "~TCompressionStream", "..."): [
        "a destructor cannot report; Finish has already ended deflate and raised its error",
    ],
    ("pdf/pdf_page_canvas.cpp", "ConvertAhead", "..."): [
        "a page converted ahead of its turn: a drawing that cannot be converted raises its error "
        "again in the turn",
    ],
    ("pdf/pdf_page_text.cpp", "~TPDFPageText", "..."): [
        "a destructor: only a failing allocation gets here, and the page goes with it",
    ],
}


def handler_body(text, start):
    """The text between the braces of the handler whose `catch` ends at start."""
    open_at = text.index("{", start)
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[open_at + 1 : i]
    return text[open_at + 1 :]


def strip_comments(text):
    # Comments and string literals do not pass an error on; line numbers are kept.
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))

    return re.sub(r'//[^\n]*|/\*.*?\*/|"(\\.|[^"\\\n])*"', blank, text, flags=re.S)


NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept"}
TRAILING = re.compile(r"(?:\bconst|\bnoexcept|\boverride|\bfinal|\bmutable|->\s*[\w:<>,*&\s]+?)\s*$")


def opening_paren(text, close_at):
    depth = 0
    for i in range(close_at, -1, -1):
        if text[i] == ")":
            depth += 1
        elif text[i] == "(":
            depth -= 1
            if depth == 0:
                return i
    return -1


def function_of_brace(text, brace):
    """The name of the function whose body opens at brace, or None for any other block."""
    head = text[:brace].rstrip()
    while True:
        m = TRAILING.search(head)
        if not m or not m.group(0).strip():
            break
        head = head[: m.start()].rstrip()
    while head.endswith(")"):
        open_at = opening_paren(head, len(head) - 1)
        if open_at < 0:
            return None
        before = head[:open_at].rstrip()
        if before.endswith("]"):
            return None  # a lambda: the named function around it counts
        m = re.search(r"(~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)$", before)
        if not m or m.group(1) in NOT_FUNCTIONS:
            return None
        rest = before[: m.start()].rstrip()
        # A member initialiser (": A(x), B(y) {"): the constructor's name is further back.
        if (rest.endswith(":") and not rest.endswith("::")) or rest.endswith(","):
            head = rest[:-1].rstrip()
            continue
        return m.group(1).split("::")[-1]
    return None


def enclosing_function(text, pos, opens):
    """The innermost named function around pos ("?" outside any): lambdas and blocks are skipped."""
    for brace in reversed(opens):
        name = function_of_brace(text, brace)
        if name:
            return name
    return "?"


def silent_handlers(root):
    """Every broad handler that passes nothing on: {(file, function, caught type): [line, ...]}."""
    found = {}
    for top in FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not SOURCE.match(name):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = strip_comments(f.read())
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                matches = list(BROAD.finditer(text))
                if not matches:
                    continue
                # The braces open at each handler, found in one pass.
                opens, stack, at = {}, [], 0
                for m in matches:
                    for i in range(at, m.start()):
                        if text[i] == "{":
                            stack.append(i)
                        elif text[i] == "}" and stack:
                            stack.pop()
                    at = m.start()
                    opens[m.start()] = list(stack)
                passes_on = TOOL_PASSES_ON if rel.startswith("tools/") else PASSES_ON
                for m in matches:
                    if passes_on.search(handler_body(text, m.end())):
                        continue
                    caught = (m.group(1) or m.group(2)).replace("quillamy::", "")
                    key = (rel, enclosing_function(text, m.start(), opens[m.start()]), caught)
                    found.setdefault(key, []).append(text.count("\n", 0, m.start()) + 1)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = silent_handlers(root)
    problems = []
    for key in sorted(set(found) | set(ALLOWED)):
        rel, function, caught = key
        lines = found.get(key, [])
        allowed = len(ALLOWED.get(key, []))
        if len(lines) > allowed:
            for line in lines[allowed:]:
                problems.append(
                    f"{rel}:{line}: a broad catch ({caught}) in {function} swallows what it caught: "
                    "rethrow it or call ReportSwallowed"
                )
        elif len(lines) < allowed:
            problems.append(
                f"{rel}: the allow-list names {allowed} silent handlers of {caught} in {function}, "
                f"the file has {len(lines)}"
            )
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
