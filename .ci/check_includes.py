#!/usr/bin/env python3
"""Fails when a source file includes a header of a library that its own library does not link, directly or through
others, when a library that links no widgets names a widget (a forward declaration counts), or when a target links a
library of the tree of which none of its files includes anything.

The libraries and what they link are read from the CMake lists: the calls of kav_add_library, kav_add_module,
kav_add_program, add_library and add_executable, with their LINK lists and target_link_libraries.

    .ci/check_includes.py [ROOT]
"""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

TREES = ("platform", "terminal", "libs", "tools", "login", "updater", "installer")
# Their code may include anything; they are checked by building them.
UNCHECKED = ("tests", "bench")
# Headers are named from the top of the tree or from the top of terminal/.
INCLUDE_ROOTS = ("", "terminal")
WIDGETS = "Qt6::Widgets"
QT_WIDGETS_HEADERS = Path("/usr/include/x86_64-linux-gnu/qt6/QtWidgets")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.MULTILINE)
CALL = re.compile(r"\b(kav_add_library|kav_add_module|kav_add_program|add_library|add_executable|target_link_libraries)"
                  r"\s*\(([^)]*)\)", re.DOTALL)
KEYWORDS = {"GUI", "NO_INSTALL", "DIR", "EXCLUDE", "LINK", "SOURCES", "PUBLIC", "PRIVATE", "INTERFACE", "STATIC",
            "SHARED", "OBJECT", "MODULE", "EXCLUDE_FROM_ALL"}
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)


@dataclass
class Target:
    name: str
    folder: Path
    files: list = field(default_factory=list)  # its SOURCES, when it names them instead of a folder
    exclude: str = ""
    links: set = field(default_factory=set)
    cmake_list: Path = None  # where it is added


def cmake_words(text):
    text = re.sub(r"#[^\n]*", "", text)
    return re.findall(r'"(?:\\.|[^"\\])*"|[^\s"]+', text)


def unquote(word):
    if word.startswith('"') and word.endswith('"'):
        word = word[1:-1]
    return word.replace("\\\\", "\\")


def read_targets(root):
    """Every library and program of the tree, by name."""
    targets = {}
    lists = [root / "CMakeLists.txt", *sorted(p for tree in TREES for p in (root / tree).rglob("CMakeLists.txt"))]
    for cmake_list in lists:
        if not cmake_list.exists():
            continue
        here = cmake_list.parent
        for command, arguments in CALL.findall(cmake_list.read_text(encoding="utf-8")):
            words = [unquote(w) for w in cmake_words(arguments)]
            if not words or words[0].startswith("$"):
                continue
            name, rest = words[0], words[1:]
            if command == "target_link_libraries":
                if name in targets:
                    targets[name].links.update(w for w in rest if w not in KEYWORDS)
                continue
            target = targets.setdefault(name, Target(name, here, cmake_list=cmake_list))
            key = None
            for word in rest:
                if word in ("DIR", "EXCLUDE", "LINK", "SOURCES"):
                    key = word
                elif word in KEYWORDS:
                    continue
                elif key == "DIR":
                    target.folder = (here / word).resolve()
                elif key == "EXCLUDE":
                    target.exclude = word
                elif key == "LINK":
                    target.links.add(word)
                elif key == "SOURCES" or command in ("add_library", "add_executable"):
                    target.files.append((here / word).resolve())
    return targets


def reach(targets):
    """What each target links, directly or through others, itself included."""
    closure = {}

    def visit(name, path=()):
        if name in closure:
            return closure[name]
        found = {name}
        if name in targets and name not in path:
            for link in targets[name].links:
                found |= visit(link, (*path, name))
        closure[name] = found
        return found

    for name in targets:
        visit(name)
    return closure


def owners(root, targets):
    """The target of each source file: one that names it, else the one of the deepest folder that holds it."""
    owner = {}
    by_depth = sorted(targets.values(), key=lambda t: len(t.folder.parts))
    for tree in TREES:
        for path in sorted([*(root / tree).rglob("*.h"), *(root / tree).rglob("*.cpp")]):
            path = path.resolve()
            for target in by_depth:
                if target.files:
                    continue
                if target.folder in path.parents and not (target.exclude and re.search(target.exclude, str(path))):
                    owner[path] = target.name
    for target in targets.values():
        for path in target.files:
            owner[path] = target.name
            # The header of a named source goes with it.
            if path.with_suffix(".h").exists():
                owner[path.with_suffix(".h")] = target.name
    return owner


def widget_names():
    if QT_WIDGETS_HEADERS.is_dir():
        names = {p.name for p in QT_WIDGETS_HEADERS.iterdir() if re.fullmatch(r"Q[A-Z]\w*", p.name)}
        names.discard("QtWidgets")
        return names | {"QWidget"}
    return {"QWidget"}


def resolve(root, path, style, header):
    bases = ([path.parent] if style == '"' else []) + [root / base for base in INCLUDE_ROOTS]
    for base in bases:
        candidate = (base / header).resolve()
        if candidate.is_file() and root.resolve() in candidate.parents:
            return candidate
    return None


def check(root):
    """The problems found, as lines to print."""
    root = Path(root).resolve()
    targets = read_targets(root)
    closure = reach(targets)
    owner = owners(root, targets)
    widget_free = {name for name in targets if WIDGETS not in closure[name]}
    widgets = widget_names()
    widget_use = re.compile(r"\b(" + "|".join(sorted(widgets)) + r")\b")
    problems = []
    included = {name: set() for name in targets}  # the targets whose headers a target's files include
    for path, name in sorted(owner.items()):
        text = path.read_text(encoding="utf-8")
        shown = path.relative_to(root)
        for style, header in INCLUDE.findall(text):
            if header.startswith("../") or "/../" in header:
                problems.append(f"{shown}: includes {header}: name the header from the top of its library")
                continue
            if name in widget_free and (header.startswith("QtWidgets/") or header in widgets):
                problems.append(f"{shown}: includes {header}: {name} links no widgets")
                continue
            found = resolve(root, path, style, header)
            if found is None:
                continue
            theirs = owner.get(found)
            if theirs is not None:
                included[name].add(theirs)
            if theirs is None:
                problems.append(f"{shown}: includes {header}: it belongs to no library of the program")
            elif theirs not in closure[name]:
                problems.append(f"{shown}: includes {header}: {name} does not link {theirs}")
        if name in widget_free:
            code = COMMENT_OR_TEXT.sub(lambda m: "\n" * m.group().count("\n") or " ", INCLUDE.sub("", text))
            for line_number, line in enumerate(code.splitlines(), 1):
                if match := widget_use.search(line):
                    problems.append(f"{shown}:{line_number}: names {match.group(1)}: {name} links no widgets")
    # A link says what a target includes: one of the tree's targets that it links but never includes only drags
    # that target's own links along, and hides what it really needs.
    for name, target in sorted(targets.items()):
        if not any(owner_name == name for owner_name in owner.values()):
            continue
        for link in sorted(target.links & targets.keys()):
            if link not in included[name] and any(t == link for t in owner.values()):
                problems.append(f"{target.cmake_list.relative_to(root)}: {name} links {link} but includes nothing of it")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    return int(bool(problems))


if __name__ == "__main__":
    sys.exit(main())
