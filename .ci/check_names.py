#!/usr/bin/env python3
"""Fails when a name of namespace kav (a type, enum, alias, variable or function) is defined in the files of two
libraries, modules or programs. The dynamic linker knows no namespaces of its own: two libraries that each define
`kav::Item` hand out each other's functions of it, whichever loads first.

What each file belongs to comes from the CMake lists, as for .ci/check_includes.py. A definition counts at namespace
scope only (members go with their class); what an anonymous namespace, `static` or a template specialisation holds is
its file's own. Functions count by name, so an overload in another library is a second meaning of the name too.

    .ci/check_names.py [ROOT]
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_includes  # noqa: E402

SOURCE = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#(?:\\\n|[^\n])*',
    re.DOTALL | re.MULTILINE)
TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")
MACRO = re.compile(r"[A-Z][A-Z0-9]*_[A-Z0-9_]+")
TYPE_KEYS = {"class", "struct", "union", "enum"}
SKIPPED = {"static", "friend", "extern", "operator", "typedef", "using", "namespace", "return", "static_assert"}
# What braces that are no namespace hold is out of scope; the kind says how the statement around them goes on.
NESTED = None
INITIALISER = object()
INNER = object()  # braces within the parentheses of a statement, such as an initialiser list passed to a call
WORDS_BEFORE_NAME = {"final", "alignas", "__attribute__"}


def blank(match):
    """Keeps the line count of what it removes, so that the places stay right."""
    text = match.group()
    return "\n" * text.count("\n") if "\n" in text else " "


def tokens(text):
    code = SOURCE.sub(blank, text)
    for line_number, line in enumerate(code.splitlines(), 1):
        for token in TOKEN.findall(line):
            yield token, line_number


def skip_balanced(words, start, opening, closing):
    """The index after the bracket that closes the one at start."""
    depth = 0
    for index in range(start, len(words)):
        if words[index] == opening:
            depth += 1
        elif words[index] == closing:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(words)


def strip_front(words):
    """Drops what stands before a declaration and says nothing of its name: macros with arguments, attributes, and a
    template head. Returns the rest and whether it was a template specialisation."""
    specialisation = False
    while words:
        if words[0] == "template" and len(words) > 1 and words[1] == "<":
            end = skip_balanced(words, 1, "<", ">")
            specialisation = specialisation or end == 3
            words = words[end:]
        elif words[0] in ("__attribute__", "alignas") or (MACRO.fullmatch(words[0]) and len(words) > 1
                                                          and words[1] == "("):
            words = words[skip_balanced(words, 1, "(", ")"):]
        elif words[0] == "[" and len(words) > 1 and words[1] == "[":
            words = words[skip_balanced(words, 0, "[", "]"):]
        elif MACRO.fullmatch(words[0]):
            words = words[1:]  # such as the export pair of a header, or an export macro
        else:
            break
    return words, specialisation


def top_level(words, wanted):
    """The index of the first of wanted outside brackets, or None."""
    depth = 0
    for index, word in enumerate(words):
        if word in wanted and depth == 0:
            return index
        if word in "(<[":
            depth += 1
        elif word in ")>]" and depth > 0:
            depth -= 1
    return None


def type_name(words):
    """The name of `class X final : Base`, `enum class X : int` and the like; None for an anonymous one."""
    words, _ = strip_front(words[1:])
    if words and words[0] in ("class", "struct"):
        words = words[1:]
    words, _ = strip_front(words)
    if words and re.fullmatch(r"[A-Za-z_]\w*", words[0]) and not MACRO.fullmatch(words[0]):
        return words[0]
    return None


def declared_name(words, ends_with_brace):
    """(kind, name) of what a statement at namespace scope defines, or None."""
    words, specialisation = strip_front(words)
    if not words or specialisation or words[0] in (",", ":"):
        return None  # a specialisation, or the initialisers of a constructor
    first = words[0]
    if first == "using" and len(words) > 2 and words[2] == "=":
        return "alias", words[1]
    if first == "typedef":
        names = [w for w in words if re.fullmatch(r"[A-Za-z_]\w*", w)]
        return ("alias", names[-1]) if names and not ends_with_brace and "(" not in words else None
    if first in TYPE_KEYS:
        if not ends_with_brace:
            return None  # a forward declaration
        name = type_name(words)
        return ("type", name) if name else None
    if any(word in SKIPPED for word in words[:top_level(words, {"(", "="}) or len(words)]):
        return None
    equals = top_level(words, {"="})
    paren = top_level(words, {"("})
    brace_init = ends_with_brace and paren is None
    if equals is not None and (paren is None or equals < paren) or brace_init:
        end = equals if equals is not None else len(words)
        names = [w for w in words[:end] if re.fullmatch(r"[A-Za-z_]\w*", w)]
        if len(names) < 2 or (end > 0 and words[end - 1] == "]" and "[" not in words[:end]):
            return None
        index = end - 1
        while index >= 0 and words[index] == "]":
            index = next(i for i in range(index, -1, -1) if words[i] == "[") - 1
        name = words[index] if index >= 0 else None
        if name and re.fullmatch(r"[A-Za-z_]\w*", name) and index > 0 and words[index - 1] != "::":
            return "variable", name
        return None
    if paren is not None and ends_with_brace:
        index = paren - 1
        if index >= 0 and words[index] == ">":  # a template's arguments before the parameters
            depth = 0
            while index >= 0:
                depth += {">": 1, "<": -1}.get(words[index], 0)
                if depth == 0:
                    break
                index -= 1
            index -= 1
        if index <= 0 or not re.fullmatch(r"[A-Za-z_]\w*", words[index]) or words[index - 1] == "::":
            return None  # a member of a class, or no name that we read
        if MACRO.fullmatch(words[index]):
            return None
        return "function", words[index]
    return None


def in_kav(scopes):
    return bool(scopes) and scopes[0].split("::")[0] == "kav"


def ends_at_semicolon(words):
    """Whether the braces that follow these words are those of a type or an initialiser, not of a function."""
    if not words:
        return False  # the body of a constructor after its initialisers
    if words[0] in TYPE_KEYS:
        return True
    paren, equals = top_level(words, {"("}), top_level(words, {"="})
    return paren is None or (equals is not None and equals < paren)


def definitions(text):
    """(qualified name, kind, line) of each definition at namespace scope in namespace kav."""
    scopes = []  # the names of the namespaces; None or INITIALISER for an anonymous namespace or any other braces
    statement = []
    first_line = 0
    skipping = False  # the rest of a statement whose braces were an initialiser
    found = []
    for word, line in tokens(text):
        at_namespace = all(isinstance(scope, str) for scope in scopes)
        if not at_namespace:
            if word == "{":
                scopes.append(NESTED)
            elif word == "}":
                closed = scopes.pop()
                if all(isinstance(scope, str) for scope in scopes) and closed is not INNER:
                    statement, skipping = [], closed is INITIALISER
            continue
        if word == ";":
            if not skipping and statement and in_kav(scopes):
                if what := declared_name(statement, False):
                    found.append(("::".join([*filter(None, scopes), what[1]]), what[0], first_line))
            statement, skipping = [], False
            continue
        if word == "}":
            if scopes:
                scopes.pop()
            statement, skipping = [], False
            continue
        if word == "{" and statement.count("(") > statement.count(")"):
            scopes.append(INNER)
            continue
        if word == "{":
            words, _ = strip_front(statement)
            if words and words[0] == "inline":
                words = words[1:]
            if words and words[0] == "namespace":
                names = [w for w in words[1:] if re.fullmatch(r"[A-Za-z_]\w*", w) and w != "inline"
                         and not w.startswith("__")]
                if names:
                    scopes.append("::".join(names))
                else:
                    scopes.append(None)
            elif words and words[0] == "extern" and len(words) == 1:
                scopes.append("")  # extern "C" { ... }
            else:
                what = declared_name(statement, True) if not skipping and words else None
                if what and in_kav(scopes):
                    found.append(("::".join([*filter(None, scopes), what[1]]), what[0], first_line))
                # After the body of a function a new statement starts; after that of a type or an initialiser, the
                # statement ends at its semicolon.
                scopes.append(INITIALISER if skipping or ends_at_semicolon(words) else NESTED)
            statement = []
            continue
        if skipping:
            continue
        if not statement:
            first_line = line
        statement.append(word)
    return found


def check(root):
    root = Path(root).resolve()
    targets = check_includes.read_targets(root)
    owner = check_includes.owners(root, targets)
    places = defaultdict(lambda: defaultdict(list))  # name -> target -> places
    kinds = {}
    for path, target in sorted(owner.items()):
        for name, kind, line in definitions(path.read_text(encoding="utf-8")):
            name = re.sub(r"::+", "::", name)
            places[name][target].append(f"{path.relative_to(root)}:{line}")
            kinds.setdefault(name, kind)
    problems = []
    for name, by_target in sorted(places.items()):
        if len(by_target) > 1:
            where = "; ".join(f"{target} at {', '.join(spots)}" for target, spots in sorted(by_target.items()))
            problems.append(f"{name} ({kinds[name]}) is defined in {len(by_target)} libraries: {where}")
    return problems


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print("Give each meaning its own name, or keep the one definition in the lower library")
    return int(bool(problems))


if __name__ == "__main__":
    sys.exit(main())
