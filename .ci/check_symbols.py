#!/usr/bin/env python3
"""After a build: fails when a shared library and another binary of the build (a library, a module or a program)
both define the same strong symbol. The dynamic linker binds every use of such a symbol to the first definition it
meets, so one of the two silently runs the other's code.

Weak and unique definitions (inline functions, templates, inline variables) are left out: they are meant to be
merged. Two modules may both offer the same entry point, since each is asked for its own by name.

    .ci/check_symbols.py [BUILD]     (default: build/dev)
"""
import re
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MODULE = re.compile(r"\bkav_add_module\s*\(\s*([\w-]+)")
STRONG = set("TDBRGS")  # text, data, bss, read-only, small data; W/V/w/v are weak, u unique, U undefined
# What the toolchain puts into every binary.
TOOLCHAIN = re.compile(r"_init|_fini|_edata|_end|__bss_start|_start|__data_start|data_start|__dso_handle|"
                       r"_IO_stdin_used|main|__libc_csu_\w+|_ITM_\w+|__gmon_start__|__TMC_END__")


def module_names(root):
    names = set()
    for path in root.rglob("CMakeLists.txt"):
        if "build" in path.relative_to(root).parts[:1]:
            continue
        names.update(MODULE.findall(path.read_text(encoding="utf-8")))
    return names


def is_elf(path):
    try:
        with path.open("rb") as file:
            return file.read(4) == b"\x7fELF"
    except OSError:
        return False


def binaries(build):
    """(path, kind) with kind "library", "module" or "program"."""
    modules = module_names(ROOT)
    found = []
    for path in sorted((build / "lib").glob("*.so")):
        if path.is_file() and not path.is_symlink() and is_elf(path):
            name = path.name.removeprefix("lib").removesuffix(".so")
            found.append((path, "module" if name in modules else "library"))
    for path in sorted((build / "bin").iterdir()) if (build / "bin").is_dir() else []:
        if path.is_file() and is_elf(path):
            found.append((path, "program"))
    return found


def strong_symbols(path, kind):
    """The strong symbols that a binary defines and that others can see: the dynamic table of a shared object, the
    global symbols of a program."""
    command = ["nm", "--defined-only", "--format=posix"]
    command += ["--dynamic"] if kind != "program" else ["--extern-only"]
    lines = subprocess.run([*command, str(path)], capture_output=True, text=True, check=True).stdout.splitlines()
    symbols = set()
    for line in lines:
        parts = line.split()
        if len(parts) >= 2 and parts[1] in STRONG and not TOOLCHAIN.fullmatch(parts[0].split("@")[0]):
            symbols.add(parts[0].split("@")[0])
    return symbols


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def check(found):
    """found: (path, kind, symbols). The problems, as lines to print."""
    definers = defaultdict(list)
    for path, kind, symbols in found:
        for symbol in symbols:
            definers[symbol].append((path.name, kind))
    clashes = []
    for symbol, where in sorted(definers.items()):
        kinds = [kind for _, kind in where]
        if len(where) > 1 and "library" in kinds:
            clashes.append((symbol, where))
    if not clashes:
        return []
    shown = demangle([symbol for symbol, _ in clashes])
    return [f"{name} is defined in {', '.join(f'{binary} ({kind})' for binary, kind in where)}"
            for name, (_, where) in zip(shown, clashes)]


def main():
    build = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build/dev"
    if not (build / "lib").is_dir():
        print(f"{build} holds no build")
        return 1
    problems = check([(path, kind, strong_symbols(path, kind)) for path, kind in binaries(build)])
    for problem in problems:
        print(problem)
    if problems:
        print("Give one of them another name, or keep it in one library and let the other link that")
    return int(bool(problems))


if __name__ == "__main__":
    sys.exit(main())
