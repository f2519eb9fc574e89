"""The checks .clang-tidy asks for: all off first, then each by its name, with no glob that a
newer clang-tidy would widen with checks of its own."""

import os
import re
import unittest

SOURCE_DIR = os.environ["ORVANTA_SOURCE_DIR"]


def checks(text):
    """The entries of the configuration's Checks, a plain or a folded or literal block scalar."""
    keys = [index for index, line in enumerate(text.splitlines())
            if re.match(r"Checks\s*:", line)]
    if len(keys) != 1:
        raise ValueError(f"{len(keys)} Checks keys")
    lines = text.splitlines()
    value = lines[keys[0]].split(":", 1)[1].strip()
    if value[:1] in (">", "|"):
        block = []
        for line in lines[keys[0] + 1:]:
            if line.strip() and not line[:1].isspace():
                break
            block.append(line)
        value = " ".join(block)
    value = value.strip().strip("'\"")
    return [entry.strip() for entry in value.split(",") if entry.strip()]


class ClangTidyChecks(unittest.TestCase):
    def test_the_reader_finds_each_form_of_the_list(self):
        for text, entries in (
                ("Checks: '-*,a-b,c-d'\nWarningsAsErrors: '*'\n", ["-*", "a-b", "c-d"]),
                ("Checks: >\n  -*,\n  a-b,\n  c-d\nWarningsAsErrors: '*'\n", ["-*", "a-b", "c-d"]),
                ("Checks: |\n  -*,a-*\n# note\nFormatStyle: file\n", ["-*", "a-*"])):
            with self.subTest(text=text):
                self.assertEqual(checks(text), entries)

    def test_every_check_is_named_and_all_others_are_off(self):
        with open(os.path.join(SOURCE_DIR, ".clang-tidy"), encoding="utf-8") as f:
            entries = checks(f.read())
        self.assertEqual(entries[0], "-*", "clang-tidy's own defaults are turned off first")
        globs = [entry for entry in entries[1:] if "*" in entry]
        self.assertEqual(globs, [], "a glob takes in every check a newer clang-tidy adds to it")
        self.assertGreater(len(entries), 1)
        self.assertEqual(len(set(entries)), len(entries), "a check named twice")


if __name__ == "__main__":
    unittest.main()
