#!/usr/bin/env python3
"""Plants faults in a copy of the tree's sources and CMake lists, and sees the include check find each one."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_includes  # noqa: E402
import tree_copy  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


class CopyOfTheTree(tree_copy.CopyOfTheTree):
    trees = (*check_includes.TREES, *check_includes.UNCHECKED)

    def library_header(self, folder):
        """Some header of a library under terminal/."""
        return next(p for p in sorted((self.root / "terminal" / folder).rglob("*.h"))).relative_to(self.root)

    def problems(self):
        return check_includes.check(self.root)

    def test_the_tree_passes(self):
        self.assertEqual(check_includes.check(ROOT), [])
        self.assertEqual(self.problems(), [], "the copy is the tree")

    def test_includes_that_the_link_graph_does_not_allow(self):
        app = self.library_header("app").relative_to("terminal")
        reports = self.library_header("reports").relative_to("terminal")
        cases = [
            ("terminal/comm/planted.cpp", f'#include "{app}"\n', "kav_comm does not link kav_app"),
            # Both stand above the charts, but neither links the other.
            ("terminal/trend/planted.cpp", f"#include <{reports}>\n", "kav_trend does not link kav_reports"),
            ("terminal/foundation/planted.h", '#include "tests/support/wait.h"\n', "belongs to no library"),
            ("login/planted.cpp", '#include "comm/connection/comm_connection.h"\n', "kav_login does not link kav_comm"),
            ("terminal/grid/planted.cpp", '#include "../uikit/planted.h"\n', "name the header from the top"),
        ]
        for name, line, why in cases:
            with self.subTest(name):
                self.plant(name, line)
                found = [p for p in self.problems() if p.startswith(name + ":")]
                self.assertEqual(len(found), 1, found)
                self.assertIn(why, found[0])
                (self.root / name).unlink()

    def test_the_graph_comes_from_the_cmake_lists(self):
        reports = self.library_header("reports").relative_to("terminal")
        self.plant("terminal/trend/planted.cpp", f'#include "{reports}"\n')
        self.assertTrue(self.problems())
        lists = self.root / "terminal/CMakeLists.txt"
        text = lists.read_text(encoding="utf-8")
        self.assertIn("DIR trend LINK kav_chart", text)
        lists.write_text(text.replace("DIR trend LINK kav_chart", "DIR trend LINK kav_reports"), encoding="utf-8")
        self.assertEqual(self.problems(), [])

    def test_a_link_that_no_include_uses(self):
        lists = self.root / "terminal/CMakeLists.txt"
        text = lists.read_text(encoding="utf-8")
        lists.write_text(text.replace("DIR trend LINK kav_chart", "DIR trend LINK kav_chart kav_reports"), encoding="utf-8")
        self.assertEqual(self.problems(), ["terminal/CMakeLists.txt: kav_trend links kav_reports but includes nothing of it"])
        # One include of it is enough.
        reports = self.library_header("reports").relative_to("terminal")
        self.plant("terminal/trend/planted.cpp", f'#include "{reports}"\n')
        self.assertEqual(self.problems(), [])

    def test_widgets_in_a_library_that_links_none(self):
        cases = [
            ("terminal/comm/planted.h", "class QWidget;\n"),
            ("terminal/formula/planted.h", "namespace kav {\nvoid Show(QWidget* owner);\n}\n"),
            ("terminal/datastore/planted.cpp", "#include <QDialog>\n"),
            ("platform/planted.cpp", "#include <QtWidgets/QLabel>\n"),
            ("tools/market/planted.h", "class QMenu;\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                self.plant(name, text)
                found = [p for p in self.problems() if p.startswith(name + ":")]
                self.assertEqual(len(found), 1, found)
                self.assertIn("links no widgets", found[0])
                (self.root / name).unlink()

    def test_widgets_where_they_are_linked_or_only_mentioned(self):
        self.plant("terminal/drawbase/planted.h", "#include <QWidget>\nclass QWidget;\n")
        self.plant("terminal/comm/planted.h", '// A QWidget of the window layers owns it.\nconst char* k = "QWidget";\n')
        self.assertEqual(self.problems(), [])


if __name__ == "__main__":
    unittest.main()
