#!/usr/bin/env python3
"""Plants names defined twice in a copy of the tree, and sees the name check find each one; and plants headers
without their export pair for the export check."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_exports  # noqa: E402
import check_includes  # noqa: E402
import check_names  # noqa: E402
import tree_copy  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


class WhatCountsAsADefinition(unittest.TestCase):
    def names(self, text):
        return [(name, kind) for name, kind, _ in check_names.definitions(text)]

    def test_definitions_at_namespace_scope(self):
        cases = [
            ("namespace kav {\nstruct Item {\n    int a = 0;\n};\n}\n", ("kav::Item", "type")),
            ("namespace kav {\nclass CQXDC : public Canvas {\n};\n}\n", ("kav::CQXDC", "type")),
            ("namespace kav {\nenum class Kind : int { A, B };\n}\n", ("kav::Kind", "type")),
            ("namespace kav {\nusing Handle = quint32;\n}\n", ("kav::Handle", "alias")),
            ("namespace kav {\ntypedef int Count;\n}\n", ("kav::Count", "alias")),
            ("namespace kav {\ninline constexpr std::int32_t kNone = 7;\n}\n", ("kav::kNone", "variable")),
            ('namespace kav {\ninline constexpr char kNone[] = "x";\n}\n', ("kav::kNone", "variable")),
            ("namespace kav {\nconst std::array<int, 2> kTable{1, 2};\n}\n", ("kav::kTable", "variable")),
            ("namespace kav {\ndouble Leading(const QString& text)\n{\n    return 0;\n}\n}\n",
             ("kav::Leading", "function")),
            ("namespace kav::Command {\nenum class Id { A };\n}\n", ("kav::Command::Id", "type")),
            ("namespace kav {\nnamespace {\n}\ntemplate <typename T>\nT Twice(T t)\n{\n    return t;\n}\n}\n",
             ("kav::Twice", "function")),
            ('namespace kav {\nstruct KAV_X_EXPORT Item {\n};\n}\n', ("kav::Item", "type")),
            ("KAV_X_BEGIN_EXPORTS\nnamespace kav {\nstruct Item {};\n}\nKAV_X_END_EXPORTS\n", ("kav::Item", "type")),
        ]
        for text, expected in cases:
            with self.subTest(expected[0]):
                self.assertEqual(self.names(text), [expected])

    def test_what_is_no_definition_of_a_name_of_kav(self):
        cases = [
            "namespace kav {\nclass Item;\nstruct Record;\nenum class Kind : int;\n}\n",
            "namespace kav {\nvoid Load(int a);\nextern const int kCount;\n}\n",
            "namespace kav {\nnamespace {\nstruct Local {};\nvoid Helper() {}\n}\n}\n",
            "namespace kav {\nstatic void Helper()\n{\n}\n}\n",
            "namespace kav {\nvoid CItem::Load(int a)\n{\n    int x = 0;\n}\nCItem::CItem() : m_a(0) {}\n}\n",
            "namespace kav {\ntemplate <>\nstruct Traits<int> {\n};\n}\n",
            "namespace kav {\nenum : CommandId { A = 1 };\n}\n",
            "namespace kav {\nbool operator==(const A& a, const B& b)\n{\n    return true;\n}\n}\n",
            "namespace other {\nstruct Item {};\n}\nstruct Item {};\n",
            '// namespace kav { struct Item {}; }\nconst char* k = "namespace kav { struct Item {}; }";\n',
        ]
        for text in cases:
            with self.subTest(text):
                self.assertEqual(self.names(text), [])

    def test_what_follows_a_member_an_operator_or_a_constructor_is_still_read(self):
        text = ("namespace kav {\nvoid CItem::Run()\n{\n}\nItem operator|(Item a, Item b)\n{\n    return a;\n}\n"
                "CItem::CItem() : m_a{0}, m_b(1), m_c{2}\n{\n}\nCTool::CTool() : m_r(Load({0.5, 0.3}))\n{}\nint Free()\n{\n    return 0;\n}\n}\n"
                "namespace kav::inner {\n}\nstruct Outside {};\n")
        self.assertEqual(self.names(text), [("kav::Free", "function")])

    def test_bodies_and_initialisers_end_where_they_should(self):
        text = ("namespace kav {\nint First()\n{\n    if (a) {\n    }\n    return 0;\n}\n"
                "const int kTable[] = {1, 2};\nstruct Item {\n    void Run() {}\n} item;\nint Second()\n{\n}\n}\n")
        self.assertEqual(self.names(text), [("kav::First", "function"), ("kav::kTable", "variable"),
                                            ("kav::Item", "type"), ("kav::Second", "function")])


class CopyOfTheTree(tree_copy.CopyOfTheTree):
    trees = check_includes.TREES
    with_ci = True

    def test_the_tree_passes(self):
        self.assertEqual(check_names.check(ROOT), [])
        self.assertEqual(check_exports.check(ROOT), [])
        self.assertEqual(check_names.check(self.root), [], "the copy is the tree")

    def test_a_name_defined_in_two_libraries(self):
        cases = [
            ("struct PlantedItem {\n    QString name;\n};\n", "struct PlantedItem {\n    quint64 code;\n};\n",
             "kav::PlantedItem (type)"),
            ("enum class PlantedKind { A };\n", "using PlantedKind = int;\n", "kav::PlantedKind (type)"),
            ("inline constexpr int kPlanted = 1;\n", 'inline constexpr char kPlanted[] = "x";\n',
             "kav::kPlanted (variable)"),
            ("double PlantedNumber(const QString& text)\n{\n    return 0;\n}\n",
             "int PlantedNumber(int value)\n{\n    return value;\n}\n", "kav::PlantedNumber (function)"),
        ]
        for first, second, name in cases:
            with self.subTest(name):
                # In a header of one library and a source of another, as the two meanings of DownloadItem were.
                self.plant("terminal/comm/planted.h", f"#pragma once\nnamespace kav {{\n{first}}}\n")
                self.plant("terminal/download/planted.cpp", f"namespace kav {{\n{second}}}\n")
                found = check_names.check(self.root)
                self.assertEqual(len(found), 1, found)
                self.assertIn(name, found[0])
                self.assertIn("kav_comm at terminal/comm/planted.h:3", found[0])
                self.assertIn("kav_download at terminal/download/planted.cpp:2", found[0])
                (self.root / "terminal/comm/planted.h").unlink()
                (self.root / "terminal/download/planted.cpp").unlink()

    def test_a_name_that_stays_in_its_file_or_library(self):
        self.plant("terminal/comm/planted.h", "#pragma once\nnamespace kav {\nstruct PlantedItem {};\n}\n")
        self.plant("terminal/comm/planted.cpp", "namespace kav {\nvoid PlantedItem::Run() {}\n}\n")
        self.plant("terminal/download/planted.cpp", "namespace kav {\nnamespace {\nstruct PlantedItem {};\n}\n}\n")
        self.plant("terminal/datastore/planted.cpp", "namespace kav::store {\nstruct PlantedItem {};\n}\n")
        self.assertEqual(check_names.check(self.root), [])

    def test_a_header_without_its_export_pair(self):
        header = "terminal/comm/planted.h"
        begin, end = "KAV_COMM_BEGIN_EXPORTS\n", "KAV_COMM_END_EXPORTS\n"
        body = "namespace kav {\nvoid Planted();\n}\n"
        cases = [
            ("#pragma once\n" + body, "does not enclose its declarations in KAV_COMM_BEGIN_EXPORTS"),
            ("#pragma once\nKAV_DATASTORE_BEGIN_EXPORTS\n" + body + "KAV_DATASTORE_END_EXPORTS\n",
             "carries KAV_DATASTORE_BEGIN_EXPORTS of another library"),
            ("#pragma once\n" + begin + body + end + "struct Late {};\n", "declares at line 7 outside"),
            ("#pragma once\n" + end + body + begin, "before"),
        ]
        for text, why in cases:
            with self.subTest(why):
                (self.root / header).write_text(text, encoding="utf-8")
                found = [p for p in check_exports.check(self.root) if p.startswith(header)]
                self.assertTrue(found and why in found[0], found)
        (self.root / header).write_text("#pragma once\n// Only a comment and a macro.\n#define PLANTED 1\n")
        self.assertEqual(check_exports.check(self.root), [])
        (self.root / header).write_text("#pragma once\n" + begin + body + end, encoding="utf-8")
        self.assertEqual(check_exports.check(self.root), [])
        # Programs export nothing, so their headers need no pair.
        self.plant("terminal/app/planted_main.h", "#pragma once\nvoid Planted();\n")
        lists = self.root / "terminal/CMakeLists.txt"
        lists.write_text(lists.read_text(encoding="utf-8") + "kav_add_program(planted SOURCES app/planted_main.h)\n")
        self.assertEqual(check_exports.check(self.root), [])


if __name__ == "__main__":
    unittest.main()
