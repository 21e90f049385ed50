#!/usr/bin/env python3
"""Fails on a handler that takes a failure for a success: a catch whose body is empty (comments do not count), or
whose body does nothing but return a success (true, {}, a default Status or 0). A handler logs what it caught, or
turns it into a failure that its caller sees, or says in code why nothing is lost.

    .ci/check_catches.py [ROOT]
"""
import re
import sys
from pathlib import Path

TREES = ("platform", "terminal", "libs", "tools", "login", "updater", "installer", "tests", "bench")
SUFFIXES = (".h", ".cpp")
COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
CATCH = re.compile(r"\bcatch\s*\(")
# What a function returns when all went well.
SUCCESS = re.compile(r"return\s*(true|\{\s*\}|(kav::)?Status\s*(\(\s*\)|\{\s*\})|0|EXIT_SUCCESS)\s*;")


def blank(match):
    """Keeps the lines of a comment or a text, so that line numbers stay, and empties the rest."""
    text = match.group()
    if text.startswith("//") or text.startswith("/*"):
        return "\n" * text.count("\n") or " "
    return '""' + "\n" * text.count("\n")


def closing(code, start, opening, close):
    """The index after the bracket that closes the one at `start`, or -1."""
    depth = 0
    for index in range(start, len(code)):
        if code[index] == opening:
            depth += 1
        elif code[index] == close:
            depth -= 1
            if depth == 0:
                return index + 1
    return -1


def handlers(code):
    """(line, what is caught, body) of every catch in the code, which has no comments or texts."""
    for match in CATCH.finditer(code):
        parameter_end = closing(code, match.end() - 1, "(", ")")
        if parameter_end < 0:
            continue
        brace = code.find("{", parameter_end)
        if brace < 0 or code[parameter_end:brace].strip():
            continue
        body_end = closing(code, brace, "{", "}")
        if body_end < 0:
            continue
        caught = " ".join(code[match.end():parameter_end - 1].split())
        yield code.count("\n", 0, match.start()) + 1, caught, code[brace + 1:body_end - 1].strip()


def check_text(text):
    """(line, problem) of each handler of a source text that swallows what it caught."""
    code = COMMENT_OR_TEXT.sub(blank, text)
    problems = []
    for line, caught, body in handlers(code):
        if not body:
            problems.append((line, f"catch ({caught}) with an empty body"))
        elif SUCCESS.fullmatch(body):
            problems.append((line, f"catch ({caught}) only returns a success: {' '.join(body.split())}"))
    return problems


def check(root):
    problems = []
    for tree in TREES:
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            shown = path.relative_to(root)
            for line, problem in check_text(path.read_text(encoding="utf-8", errors="replace")):
                problems.append(f"{shown}:{line}: {problem}")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print("Log what was caught, or hand the failure on: a handler must not take a failure for a success")
    return int(bool(problems))


if __name__ == "__main__":
    sys.exit(main())
