#!/usr/bin/env python3
"""Checks that every command number stands once, under one name, in terminal/foundation/commands/command_id.h.

A number defined again elsewhere drifts from the table: a menu item then sends what no handler takes, or two
windows take one number for different things without anyone seeing it. So outside the table no enum is of
`CommandId`, no class has an `enum Command`, and no constant of a command is given a number; inside it each
number and each name stands once.
"""
import re
import sys
from pathlib import Path

TABLE = Path("terminal/foundation/commands/command_id.h")
TREES = ("terminal", "platform", "tests", "login", "updater", "installer", "tools", "bench")

ENTRY = re.compile(r"^\s*(\w+)\s*=\s*([^,/]+?)\s*,")
ELSEWHERE = [
    (re.compile(r"\benum\b[^;{]*:\s*(?:kav::)?CommandId\b"), "an enum of command numbers"),
    (re.compile(r"\benum\s+(?:class\s+)?Command\b"), "an enum of command numbers"),
    (re.compile(r"\b(?:constexpr|const)\s+(?:kav::)?CommandId\s+\w+\s*=\s*\(?\s*(?:0x[0-9A-Fa-f]+|\d+)\b"),
     "a command constant with a number"),
    (re.compile(r"\b(?:constexpr|const)\s+\w+\s+k?\w*Command\w*\s*=\s*\(?\s*(?:0x[0-9A-Fa-f]+|\d{4,})\b"),
     "a command constant with a number"),
]


def table_problems(root):
    path = root / TABLE
    if not path.exists():
        return [f"{TABLE}: the table of command numbers is missing"]
    problems = []
    numbers = {}
    names = {}
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if re.search(r"\benum\s*:\s*CommandId\s*\{", line):
            inside = True
            continue
        if inside and line.strip().startswith("}"):
            inside = False
        match = ENTRY.match(line) if inside else None
        if not match:
            continue
        name, value = match.groups()
        where = f"{TABLE}:{number}"
        if not re.fullmatch(r"\d+", value):
            problems.append(f"{where}: {name} is given {value}; give each command its number")
            continue
        if value in numbers:
            problems.append(f"{where}: {value} stands under two names, {numbers[value]} and {name}")
        if name in names:
            problems.append(f"{where}: {name} stands twice")
        numbers.setdefault(value, name)
        names[name] = value
    if not numbers:
        problems.append(f"{TABLE}: no command numbers found")
    return problems


def elsewhere_problems(root):
    problems = []
    for tree in TREES:
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file() or path.relative_to(root) == TABLE:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                code = line.split("//", 1)[0]
                for pattern, what in ELSEWHERE:
                    if pattern.search(code):
                        problems.append(f"{path.relative_to(root)}:{number}: {what}; name it in {TABLE}")
                        break
    return problems


def check(root):
    root = Path(root)
    return table_problems(root) + elsewhere_problems(root)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
