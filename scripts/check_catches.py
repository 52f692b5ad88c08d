#!/usr/bin/env python3
"""Fails when a broad handler of the engine or the program swallows what it caught in silence.

A broad handler is `catch (...)` or `catch (const std::exception&)`. Each must pass what it
caught on: rethrow it (or throw another error in its place), hand it to the sink for swallowed
errors (ReportSwallowed) or to the edge's failure handler (ReportEdgeFailure), or keep it to be
raised elsewhere (std::current_exception). The few that may stay silent are listed below, file
by file, each with its reason; a file with more silent handlers than its list, or fewer (a
list that no longer fits), fails the check.

Tools, tests, fuzz targets and benchmarks are not checked.

Usage: check_catches.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

FOLDERS = ["platform", "model", "layout", "editing", "tables", "commands", "app", "import", "pdf"]
SOURCE = re.compile(r".*\.(h|hpp|cc|cpp)$")
BROAD = re.compile(r"\bcatch\s*\(\s*(\.\.\.|(const\s+)?std::exception\s*&\s*\w*)\s*\)")
PASSES_ON = re.compile(r"\bthrow\b|\bReportSwallowed\s*\(|\bReportEdgeFailure\s*\(|\bcurrent_exception\s*\(")

# The broad handlers that may stay silent, and why.
ALLOWED = {
    "platform/base/exceptions.cpp": [
        "the classifier tells the kind of an error by catching it; the error itself goes on",
        "the classifier tells the kind of what is no std::exception by catching it",
    ],
    "platform/base/swallowed.cpp": [
        "the sink reads a std::exception's message",
        "the sink names what is no std::exception",
        "the sink must not fail: a failing hook leaves a line on stderr",
    ],
    "platform/qt/qt_guard.cpp": [
        "the edge describes what it reports by catching it (std::exception)",
        "the edge describes what it reports by catching it (anything else)",
        "the edge must not fail while describing a failure",
        "a failing failure handler leaves a line on stderr",
    ],
    "platform/graphics/metafile_canvas.cpp": [
        "a destructor cannot report (it also runs while unwinding a failed drawing); callers that "
        "need the records or the error call Finish",
    ],
    "layout/rv_format_paras.cpp": [
        "a whole reformat after a failed partial one: the first error goes on, rethrown just after",
    ],
    "editing/rv_live_spelling.cpp": [
        "the spelling worker's thread: a checker that fails marks nothing, and the worker has no "
        "edge to report to",
    ],
    "commands/picture_dialog_helpers.cpp": [
        "saving a picture shows the error's own message in a box",
    ],
    "commands/print_actions.cpp": [
        "an unknown locale in the environment: the classic one is used",
        "a margin typed that is no number is left as it was",
        "a first page number typed that is no number is left as it was",
    ],
    "app/publish_job.cpp": [
        "the publisher's outermost handler: it prints the error, an internal one as such, and "
        "answers exit status 1",
    ],
    "app/settings_form.cpp": [
        "a settings set name that cannot be a file: its message is shown in a box",
        "a settings set that cannot be read: its message is shown in a box",
        "a settings set that cannot be saved: its message is shown in a box",
    ],
    "app/qt/main_form.cpp": [
        "a file of the command line that cannot be opened is named, with its message, once the "
        "window shows",
    ],
    "app/qt/settings_dialog.cpp": [
        "the settings dialog's steps show the error's message in a box",
        "the settings dialog's steps show the error's message in a box",
        "the settings dialog's steps show the error's message in a box",
    ],
    "pdf/compression_stream.cpp": [
        "a destructor cannot report; Finish has already ended deflate and raised its error",
    ],
    "pdf/pdf_page_canvas.cpp": [
        "a page converted ahead of its turn: a drawing that cannot be converted raises its error "
        "again in the turn",
    ],
    "pdf/pdf_page_text.cpp": [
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


def silent_handlers(root):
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
                for m in BROAD.finditer(text):
                    if not PASSES_ON.search(handler_body(text, m.end())):
                        found.setdefault(rel, []).append(text.count("\n", 0, m.start()) + 1)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = silent_handlers(root)
    problems = []
    for rel in sorted(set(found) | set(ALLOWED)):
        lines = found.get(rel, [])
        allowed = len(ALLOWED.get(rel, []))
        if len(lines) > allowed:
            where = ", ".join(str(n) for n in lines)
            problems.append(
                f"{rel}:{lines[-1]}: a broad catch swallows what it caught (silent handlers at lines {where}; "
                f"{allowed} allowed): rethrow it or call ReportSwallowed"
            )
        elif len(lines) < allowed:
            problems.append(f"{rel}: the allow-list names {allowed} silent handlers, the file has {len(lines)}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
