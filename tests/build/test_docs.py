"""The README and the pages under docs/: every link to a file of the project names one that is
there, every anchor names a heading of its page, and the README stays a page one reads at once."""

import glob
import os
import re
import unittest

SOURCE_DIR = os.environ["ORVANTA_SOURCE_DIR"]
# [text](target) and ![alt](target), not inside code spans or fenced blocks.
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
README_LINES = 200


def pages():
    return [os.path.join(SOURCE_DIR, "README.md"),
            *sorted(glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))]


def prose(path):
    """The page's lines outside fenced code blocks, with code spans blanked."""
    lines, fenced = [], False
    with open(path, encoding="utf-8") as page:
        for line in page:
            if line.startswith("```"):
                fenced = not fenced
                continue
            if not fenced:
                lines.append(re.sub(r"`[^`]*`", "``", line))
    return lines


def anchor(heading):
    """The anchor GitHub gives a heading: lower case, punctuation gone, blanks as hyphens."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    return {anchor(line.lstrip("#")) for line in prose(path) if re.match(r"#{1,6} ", line)}


def links(path):
    for number, line in enumerate(prose(path), 1):
        for target in LINK.findall(line):
            yield number, target


class Links(unittest.TestCase):
    def test_every_link_resolves(self):
        broken = []
        for page in pages():
            for number, target in links(page):
                if re.match(r"[a-z]+:", target):
                    continue  # another site's address
                file_part, _, fragment = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) \
                    if file_part else page
                where = f"{os.path.relpath(page, SOURCE_DIR)}:{number}: {target}"
                if not os.path.exists(linked):
                    broken.append(f"{where} (no such file)")
                elif fragment and linked.endswith(".md") and fragment not in anchors(linked):
                    broken.append(f"{where} (no such heading)")
        self.assertEqual(broken, [])

    def test_every_page_is_linked_from_the_readme_or_a_page(self):
        linked = set()
        for page in pages():
            for _, target in links(page):
                file_part = target.partition("#")[0]
                if file_part.endswith(".md"):
                    linked.add(os.path.normpath(os.path.join(os.path.dirname(page), file_part)))
        orphans = [os.path.relpath(p, SOURCE_DIR) for p in pages()[1:] if p not in linked]
        self.assertEqual(orphans, [])

    def test_the_readme_reads_at_once(self):
        with open(pages()[0], encoding="utf-8") as readme:
            count = sum(1 for _ in readme)
        self.assertLessEqual(count, README_LINES)


class Anchors(unittest.TestCase):
    def test_headings_become_githubs_anchors(self):
        for heading, expected in [("Where the time goes", "where-the-time-goes"),
                                  ("Under Wine", "under-wine"),
                                  ("What differs from amd64", "what-differs-from-amd64"),
                                  ("Keys and mouse", "keys-and-mouse"),
                                  ("Touch, and the pad's keys", "touch-and-the-pads-keys")]:
            self.assertEqual(anchor(heading), expected)


if __name__ == "__main__":
    unittest.main()
