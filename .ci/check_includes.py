#!/usr/bin/env python3
"""Fails when a source file includes a header from a higher layer, or widgets below the drawing base."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.MULTILINE)
LIBRARY = re.compile(r"^kav_add_library\(kav_(\w+)( GUI)?", re.MULTILINE)
OUTSIDE = ("libs", "tools", "tests", "bench", "login", "updater")

libraries = LIBRARY.findall((ROOT / "terminal/CMakeLists.txt").read_text())
ORDER = ["platform"] + [name for name, _ in libraries]
WIDGET_FREE = {name for name, gui in libraries if not gui}


def problem(layer, widget_free, header):
    target = header.removeprefix("terminal/").split("/")[0]
    if target == "..":
        return "name the header from the top of its layer"
    if target in OUTSIDE or (target in ORDER and ORDER.index(target) > ORDER.index(layer)):
        return f"{layer} lies below {target}"
    if widget_free and header.startswith("platform/gui/"):
        return f"{layer} is free of widgets"
    return None


def main():
    failed = False
    for layer in ORDER:
        folder = ROOT / layer if layer == "platform" else ROOT / "terminal" / layer
        for path in sorted([*folder.rglob("*.h"), *folder.rglob("*.cpp")]):
            widget_free = layer in WIDGET_FREE or path.parent == ROOT / "platform"
            for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if why := problem(layer, widget_free, header):
                    print(f"{path.relative_to(ROOT)}: includes {header}: {why}")
                    failed = True
    for program in ("login", "updater"):
        for path in sorted([*(ROOT / program).rglob("*.h"), *(ROOT / program).rglob("*.cpp")]):
            for header in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if header.split("/")[0] in {*ORDER, *OUTSIDE, "terminal"} - {"platform", program}:
                    print(f"{path.relative_to(ROOT)}: includes {header}: {program} stands on platform alone")
                    failed = True
    return int(failed)


if __name__ == "__main__":
    sys.exit(main())
