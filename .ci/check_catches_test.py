#!/usr/bin/env python3
"""Plants handlers that swallow a failure in a small tree, and sees the catch check find each one."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_catches  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent


class PlantedHandlers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def plant(self, name, text):
        path = self.root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")

    def test_the_tree_passes(self):
        self.assertEqual(check_catches.check(ROOT), [])

    def test_handlers_that_swallow_a_failure(self):
        cases = [
            ("int Run()\n{\n    try {\n        Work();\n    } catch (...) {\n    }\n    return 1;\n}\n",
             "terminal/formula/planted.cpp:5: catch (...) with an empty body"),
            ("void Run()\n{\n    try { Work(); } catch (const std::exception&) { /* nothing */ }\n}\n",
             "platform/planted.cpp:3: catch (const std::exception&) with an empty body"),
            ("bool Run()\n{\n    try {\n        return Work();\n    } catch (...) {\n        return true;\n    }\n}\n",
             "login/planted.cpp:5: catch (...) only returns a success: return true;"),
            ("Status Run()\n{\n    try {\n        return Work();\n    }\n    catch (...)\n    {\n"
             "        // the caller retries\n        return Status{};\n    }\n}\n",
             "tests/planted.cpp:6: catch (...) only returns a success: return Status{};"),
            ("int Run()\n{\n    try {\n        return Work();\n    } catch (...) {\n        return 0;\n    }\n}\n",
             "libs/planted.h:5: catch (...) only returns a success: return 0;"),
            ("Result<int> Run()\n{\n    try {\n        return Work();\n    } catch (...) { return {}; }\n}\n",
             "terminal/comm/planted.cpp:5: catch (...) only returns a success: return {};"),
        ]
        for text, problem in cases:
            name = problem.split(":")[0]
            with self.subTest(name):
                self.plant(name, text)
                self.assertEqual(check_catches.check(self.root), [problem])
                (self.root / name).unlink()

    def test_handlers_that_hand_the_failure_on(self):
        self.plant("terminal/formula/planted.cpp", """
void Run(CalcRun& run)
{
    try {
        Work();
    } catch (...) {
        run.Fail("Screening");
    }
    try {
        Work();
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        Work();
    } catch (...) {
        if (first) {
            Log("{ }");
        }
        return {};
    }
    const char* text = "catch (...) {}"; // catch (...) {}
    /* catch (...) {} */
    const int count = 1'000'000;
}
""")
        self.assertEqual(check_catches.check(self.root), [])


if __name__ == "__main__":
    unittest.main()
