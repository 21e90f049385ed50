#!/usr/bin/env python3
"""Fails when a header of a shared library or module does not mark what it declares as the library's face.

Everything is compiled with hidden visibility: what a library's .cpp files keep to themselves stays inside it, and
only what its headers declare is seen by the libraries and programs that link it. A header says so by enclosing its
declarations in its library's pair of macros from the library's export.h:

    #include "foundation/export.h"
    ...
    KAV_FOUNDATION_BEGIN_EXPORTS
    namespace kav { ... }
    KAV_FOUNDATION_END_EXPORTS

A forgotten pair makes the header's functions hidden where they are defined, and a caller in another library fails
to link; a pair of another library usually means a header that moved. Programs and static libraries export nothing.

    .ci/check_exports.py [ROOT]
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_includes  # noqa: E402

SHARED = re.compile(r"\b(kav_add_library|kav_add_module|add_library)\s*\(\s*([\w-]+)([^)]*)\)", re.DOTALL)
CODE = re.compile(r'//[^\n]*|/\*.*?\*/|^[ \t]*#(?:\\\n|[^\n])*', re.DOTALL | re.MULTILINE)
ANY_PAIR = re.compile(r"\b(KAV_\w+)_(BEGIN|END)_EXPORTS\b")


def shared_targets(root):
    """The names of the shared libraries and modules that the CMake lists add."""
    names = set()
    for path in [root / "CMakeLists.txt", *(p for tree in check_includes.TREES for p in (root / tree).rglob(
            "CMakeLists.txt"))]:
        if not path.exists():
            continue
        text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8"))
        for command, name, rest in SHARED.findall(text):
            if command != "add_library" or re.search(r"\b(SHARED|MODULE)\b", rest):
                names.add(name)
    return names


def macro_of(target):
    return re.sub(r"\W", "_", target if target.startswith("kav_") else "kav_" + target).upper()


def export_header(root, target, folder):
    """The export.h of a target, as its headers include it."""
    relative = (folder / "export.h").relative_to(root)
    return str(relative.relative_to("terminal")) if relative.parts[0] == "terminal" else str(relative)


def declares_something(text):
    return bool(CODE.sub("", text).strip())


def expectations(root):
    """For each header that must carry a pair: (target, macro, export header as included, its path)."""
    root = Path(root).resolve()
    targets = check_includes.read_targets(root)
    owner = check_includes.owners(root, targets)
    shared = shared_targets(root)
    found = {}
    for path, name in sorted(owner.items()):
        if path.suffix != ".h" or name not in shared or path.name == "export.h":
            continue
        folder = targets[name].folder
        found[path] = (name, macro_of(name), export_header(root, name, folder), folder / "export.h")
    return found


def header_problems(path, macro, text):
    problems = []
    if not declares_something(text):
        return problems
    begin, end = f"{macro}_BEGIN_EXPORTS", f"{macro}_END_EXPORTS"
    for other in sorted({m.group(1) for m in ANY_PAIR.finditer(text)} - {macro}):
        problems.append(f"carries {other}_BEGIN_EXPORTS of another library instead of {begin}")
    lines = [line.strip() for line in text.splitlines()]
    if begin not in lines or end not in lines:
        problems.append(f"does not enclose its declarations in {begin} and {end}")
    elif lines.index(begin) > lines.index(end):
        problems.append(f"has {end} before {begin}")
    else:
        code = CODE.sub(lambda m: "\n" * m.group().count("\n"), text).splitlines()
        inside = range(lines.index(begin), lines.index(end) + 1)
        outside = [n + 1 for n, line in enumerate(code) if line.strip() and n not in inside]
        if outside:
            problems.append(f"declares at line {outside[0]} outside {begin} and {end}")
    return problems


def check(root):
    root = Path(root).resolve()
    problems = []
    for path, (target, macro, include, _) in expectations(root).items():
        shown = path.relative_to(root)
        for problem in header_problems(path, macro, path.read_text(encoding="utf-8")):
            problems.append(f"{shown}: {problem} (from \"{include}\"): {target} would hide it")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    return int(bool(problems))


if __name__ == "__main__":
    sys.exit(main())
