#!/usr/bin/env python3
"""Checks that every command number stands once, under one name, in terminal/foundation/commands/command_id.h.

A number defined again elsewhere drifts from the table: a menu item then sends what no handler takes, or two
windows take one number for different things without anyone seeing it. So outside the table no enum is of
`CommandId`, no class has an `enum Command`, and no constant of a command is given a number; inside it each
number and each name stands once.

A plain integer constant whose value, written in decimal as the table writes it, is a number of the table is taken for
a command unless its name says what it measures (`kTimeoutMs`, `kMaxBytes`, `kListenPort`...): ports, sizes and
time-outs share values with commands by chance, a `kExit = 57665` does not. Numbers below 1000 are the commonest
counts and sizes, so they count only under a name of a command.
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

INTEGER = (r"(?:unsigned\s+|signed\s+)?(?:int|long|short|unsigned|qint\d+|quint\d+|qsizetype|(?:std::)?u?int\d+_t"
           r"|(?:std::)?size_t|UINT|DWORD|WORD)")
# An integer constant given one decimal number and nothing else.
INTEGER_CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:static\s+)?" + INTEGER +
                              r"\s+(\w+)\s*(?:=\s*|\{\s*)\(?\s*(\d[\d']*)\s*\)?\s*[;},]")
MEASURES = {"ms", "msec", "sec", "secs", "seconds", "minutes", "hours", "days", "timeout", "delay", "interval", "gap",
            "pace", "port", "size", "width", "height", "length", "bytes", "max", "maximum", "most", "min", "minimum",
            "limit", "count", "lines", "pixel", "pixels", "unit", "lot", "step", "offset", "capacity", "retries",
            "depth", "margin"}


def words(name):
    name = re.sub(r"^k(?=[A-Z])", "", name)
    return [word.lower() for word in re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", name)]


def looks_like_command(name, value, numbers):
    """A constant of a table number taken for a command: its name is a command's, or it names no measure."""
    if value not in numbers:
        return False
    parts = words(name)
    if "command" in parts or "cmd" in parts:
        return True
    return value >= 1000 and not MEASURES.intersection(parts)


def table_problems(root):
    """The table's problems, and its numbers."""
    path = root / TABLE
    if not path.exists():
        return [f"{TABLE}: the table of command numbers is missing"], set()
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
    return problems, {int(value) for value in numbers}


def elsewhere_problems(root, numbers):
    problems = []
    for tree in TREES:
        for path in sorted((root / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file() or path.relative_to(root) == TABLE:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                code = line.split("//", 1)[0]
                found = next((what for pattern, what in ELSEWHERE if pattern.search(code)), None)
                if not found:
                    for match in INTEGER_CONSTANT.finditer(code):
                        value = int(match.group(2).replace("'", ""))
                        if looks_like_command(match.group(1), value, numbers):
                            found = (f"{match.group(1)} is given {value}, a command number (a constant that is no "
                                     "command says what it measures in its name)")
                            break
                if found:
                    problems.append(f"{path.relative_to(root)}:{number}: {found}; name it in {TABLE}")
    return problems


def check(root):
    root = Path(root)
    problems, numbers = table_problems(root)
    return problems + elsewhere_problems(root, numbers)


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
