"""A copy of the tree's sources and CMake lists in a temporary folder, where the checks' tests plant their faults."""
import shutil
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


class CopyOfTheTree(unittest.TestCase):
    """Copies the headers, sources and CMake lists of `trees` (and `.ci` itself with `with_ci`) before each test."""

    trees = ()
    with_ci = False

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        if self.with_ci:
            shutil.copytree(ROOT / ".ci", self.root / ".ci")
        shutil.copy(ROOT / "CMakeLists.txt", self.root)
        for tree in self.trees:
            for path in (ROOT / tree).rglob("*"):
                if path.is_file() and (path.suffix in (".h", ".cpp") or path.name == "CMakeLists.txt"):
                    copy = self.root / path.relative_to(ROOT)
                    copy.parent.mkdir(parents=True, exist_ok=True)
                    shutil.copy(path, copy)

    def tearDown(self):
        self.folder.cleanup()

    def plant(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        with path.open("a", encoding="utf-8") as file:
            file.write(text)
