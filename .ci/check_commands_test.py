#!/usr/bin/env python3
"""Plants command numbers defined twice in a copy of the tree, and sees the command check find each one."""
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_commands  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


class CopyOfTheTree(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        for tree in check_commands.TREES:
            for path in (ROOT / tree).rglob("*"):
                if path.is_file() and path.suffix in (".h", ".cpp"):
                    copy = self.root / path.relative_to(ROOT)
                    copy.parent.mkdir(parents=True, exist_ok=True)
                    shutil.copy(path, copy)
        self.table = self.root / check_commands.TABLE

    def tearDown(self):
        self.folder.cleanup()

    def plant(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        with path.open("a", encoding="utf-8") as file:
            file.write(text)

    def add_to_table(self, line):
        text = self.table.read_text(encoding="utf-8")
        head, tail = text.rsplit("};", 1)
        self.table.write_text(head + line + "\n};" + tail, encoding="utf-8")

    def test_the_tree_passes(self):
        self.assertEqual(check_commands.check(ROOT), [])
        self.assertEqual(check_commands.check(self.root), [], "the copy is the tree")

    def test_a_number_under_a_second_name_in_the_table(self):
        self.add_to_table("    TodayOnly = 29858,")
        problems = check_commands.check(self.root)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("29858 stands under two names, SingleDayTrend and TodayOnly", problems[0])

    def test_a_name_twice_or_a_number_given_by_another_name(self):
        for line, why in [("    SingleDayTrend = 12345,", "SingleDayTrend stands twice"),
                          ("    TodayOnly = SingleDayTrend,", "give each command its number")]:
            with self.subTest(line):
                original = self.table.read_text(encoding="utf-8")
                self.add_to_table(line)
                problems = check_commands.check(self.root)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(why, problems[0])
                self.table.write_text(original, encoding="utf-8")

    def test_numbers_defined_outside_the_table(self):
        cases = [
            ("terminal/trend/planted.h", "namespace kav::TrendCommand {\nenum : CommandId { NextDay = 10086 };\n}\n"),
            ("terminal/views/planted.h", "enum : kav::CommandId {\n    Back = 30009,\n};\n"),
            ("terminal/uikit/planted.h", "class CPlanted {\n    enum Command { Close = 58112 };\n};\n"),
            ("terminal/chart/planted.cpp", "    constexpr CommandId kCostBox = 29858;\n"),
            ("tests/app/planted_test.cpp", "constexpr int kFuturesTrendCommand = 42113;\n"),
            ("terminal/column/planted.h", "    static constexpr CommandId kFirst = 0x7000;\n"),
            ("terminal/app/planted.cpp", "namespace kav { constexpr int kExit = 57665; }\n"),
            ("terminal/views/planted.cpp", "    static constexpr quint32 kBrowser{28'490};\n"),
            ("terminal/bars/planted.cpp", "    const int kShowCmd = 100;\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                self.plant(name, text)
                problems = check_commands.check(self.root)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(name + ":"), problems)
                (self.root / name).unlink()

    def test_what_is_no_definition_passes(self):
        self.plant("terminal/views/planted.cpp",
                   "    constexpr CommandId kFirst = Command::FirstMarket;\n"
                   "    commands.Add(Command::Back, {});\n"
                   "    // constexpr CommandId kOld = 30009; stood here once\n"
                   "    enum class TabLayout : int { Block = 164 };\n"
                   # Values that commands also have, under names that say what they measure.
                   "    constexpr quint16 kListenPort = 30000;\n"
                   "    constexpr int kAnswerTimeoutMs = 30000;\n"
                   "    constexpr int kLargestStoredSize = 4096;\n"
                   "    constexpr int kDefaultLot = 100;\n"
                   "    constexpr int kExitCode = 57665 + 1;\n")
        self.assertEqual(check_commands.check(self.root), [])

    def test_a_missing_table(self):
        self.table.unlink()
        self.assertIn("the table of command numbers is missing", check_commands.check(self.root)[0])


if __name__ == "__main__":
    unittest.main()
