#!/usr/bin/env python3
"""Builds a few small libraries, modules and a program that plant the same symbols, and sees the symbol check find
the strong ones that a shared library shares, and nothing else."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_symbols  # noqa: E402

COMPILER = shutil.which("clang++-19") or shutil.which("clang++") or shutil.which("c++")
SHARED = """
int PlantedTwice() { return %d; }
inline int PlantedInline() { return 3; }
template <typename T> T PlantedTemplate(T t) { return t; }
[[gnu::used]] static int PlantedUse() { return PlantedInline() + PlantedTemplate(2); }
__attribute__((visibility("hidden"))) int PlantedHidden() { return 4; }
"""
PROGRAM = "int PlantedTwice() { return 9; }\nint main() { return PlantedTwice(); }\n"
MODULE_ENTRY = 'extern "C" int WekStart() { return %d; }\n'


@unittest.skipUnless(COMPILER, "no compiler")
class PlantedBinaries(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.build = Path(self.folder.name)
        (self.build / "lib").mkdir()
        (self.build / "bin").mkdir()

    def tearDown(self):
        self.folder.cleanup()

    def compile(self, output, source, *flags):
        path = self.build / (output.name + ".cpp")
        path.write_text(source, encoding="utf-8")
        subprocess.run([COMPILER, "-std=c++20", "-fPIC", *flags, str(path), "-o", str(output)], check=True)

    def problems(self):
        found = check_symbols.binaries(self.build)
        return check_symbols.check([(path, kind, check_symbols.strong_symbols(path, kind)) for path, kind in found])

    def test_a_strong_symbol_of_a_library_defined_again(self):
        lib = self.build / "lib"
        self.compile(lib / "libplanted_one.so", SHARED % 1, "-shared")
        self.compile(lib / "libplanted_two.so", SHARED % 2, "-shared")
        self.assertEqual(self.problems(), ["PlantedTwice() is defined in libplanted_one.so (library), "
                                           "libplanted_two.so (library)"])
        # A program that defines it as well is a third place; one that keeps it hidden is none.
        self.compile(self.build / "bin/planted", PROGRAM, "-rdynamic")
        self.assertIn("planted (program)", self.problems()[0])
        self.compile(self.build / "bin/planted", PROGRAM, "-fvisibility=hidden")
        self.assertNotIn("planted (program)", self.problems()[0])

    def test_what_may_stand_twice(self):
        lib = self.build / "lib"
        # Hidden definitions, inline functions and templates; and the entry point that every module offers.
        self.compile(lib / "libplanted_one.so", SHARED % 1, "-shared", "-fvisibility=hidden")
        self.compile(lib / "libplanted_two.so", SHARED.replace("int PlantedTwice", "int PlantedOnce") % 2, "-shared")
        self.compile(lib / "libMaskra.so", MODULE_ENTRY % 1, "-shared")
        self.compile(lib / "libCompile.so", MODULE_ENTRY % 2, "-shared")
        self.assertEqual([(p.name, k) for p, k in check_symbols.binaries(self.build)],
                         [("libCompile.so", "module"), ("libMaskra.so", "module"), ("libplanted_one.so", "library"),
                          ("libplanted_two.so", "library")])
        self.assertEqual(self.problems(), [])
        # A library that offers the modules' entry point binds the modules' own calls of it.
        self.compile(lib / "libplanted_two.so", MODULE_ENTRY % 3, "-shared")
        self.assertEqual(self.problems(), ["WekStart is defined in libCompile.so (module), libMaskra.so (module), "
                                           "libplanted_two.so (library)"])


if __name__ == "__main__":
    unittest.main()
