#!/usr/bin/env python3
"""Fails when the programs read a number from text other than through TryParseNumber.

Numbers read from outside (files, the command line, the environment, what a user types) go
through TryParseNumber (platform/base/number_text.h), which takes the whole text in the C
locale's form. The C and C++ library's own readers each take another form: std::stoi and atoi
stop at the first character that is no digit ("12abc" is 12), strtod and std::stod read by the
locale in force, sscanf skips blanks. So they, and std::from_chars outside number_text.h, fail
the check in the programs' folders and the tools. Tests, fuzz targets and benchmarks are not
checked.

Usage: check_number_parsing.py [ROOT]   (the repository root by default)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_uncalled import run, strip_comments_and_strings  # noqa: E402

FOLDERS = ["platform", "model", "layout", "editing", "tables", "commands", "app", "import", "pdf", "tools"]
SOURCE = re.compile(r".*\.(h|hpp|cc|cpp)$")
THE_PARSER = os.path.join("platform", "base", "number_text.h")
READER = re.compile(
    r"(?<![\w.>])(?:std::|::)?(stoi|stol|stoll|stoul|stoull|stof|stod|stold|strtol|strtoll|strtoul|strtoull|"
    r"strtoimax|strtoumax|strtof|strtod|strtold|atoi|atol|atoll|atof|sscanf|from_chars)\s*\("
)


def check(root):
    problems = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                if not SOURCE.match(f) or rel == THE_PARSER:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = strip_comments_and_strings(source.read())
                for number, line in enumerate(text.split("\n"), 1):
                    for m in READER.finditer(line):
                        problems.append(f"{rel}:{number}: {m.group(1)} reads a number: use TryParseNumber")
    return sorted(problems)


def main():
    return run(check, "{} numbers read other than through TryParseNumber (platform/base/number_text.h)")


if __name__ == "__main__":
    sys.exit(main())
